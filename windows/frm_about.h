#pragma once

#include <QDialog>

// The About window: title, version, description, thanks, disclaimer and emblem.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
};
