#include "windows/labelled_combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// QAccessibleWidget is its own action interface: the combo box's actions are added to it.
class LabelledComboBoxAccessible : public QAccessibleWidget {
public:
    explicit LabelledComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return Box()->accessibleName();
            case QAccessible::Value:
                return Box()->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    // The list of entries, as Qt's own combo box interface offers it.
    int childCount() const override { return Box()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0 || !Box()->view()) return nullptr;
        return QAccessible::queryAccessibleInterface(Box()->view());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            Box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* LabelledComboBoxFactory(const QString& className, QObject* object) {
    // Asked by class name from the most derived on, so that Qt's own factory, which answers for
    // QComboBox, is never asked first.
    if (className != QLatin1String("LabelledComboBox") || !object) return nullptr;
    return new LabelledComboBoxAccessible(static_cast<QComboBox*>(object));
}

}  // namespace

LabelledComboBox::LabelledComboBox(QWidget* parent) : QComboBox(parent) {
    static const bool kInstalled = [] {
        QAccessible::installFactory(&LabelledComboBoxFactory);
        return true;
    }();
    static_cast<void>(kInstalled);
}
