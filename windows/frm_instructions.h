#pragma once

#include <QDialog>

// The Instructions window: how to write a source key, in a text box the keyboard can't change.
class frmInstructions : public QDialog {
    Q_OBJECT

public:
    explicit frmInstructions(QWidget* parent = nullptr);
};
