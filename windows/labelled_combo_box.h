#pragma once

#include <QComboBox>

// A drop-down list that screen readers announce by its accessible name (its label's caption),
// with the chosen entry as its value. Qt's own accessibility of a combo box that the user can't
// type in names it after the chosen entry, so its label is never heard once one is chosen.
class LabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledComboBox(QWidget* parent = nullptr);
};
