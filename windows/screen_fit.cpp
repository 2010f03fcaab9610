#include "windows/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

// The frame the window manager draws around window: the platform's own figure once the window
// has been shown on a display that draws one, otherwise a title bar and borders as the style
// draws them, which is what a window manager's usually come to.
QMargins FrameOf(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull()) return margins;
    }
    const QStyle* style = window.style();
    const int border = std::max(1, style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {border, title + border, border, border};
}

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves the window so that its frame lies inside area: the top and the left edge first, so that
// the title bar and the window menu are reachable when nothing else is.
void PlaceInside(QWidget& window, const QRect& area, const QMargins& frame) {
    const QRect outer = window.geometry().marginsAdded(frame);
    int x = std::min(outer.left(), area.right() + 1 - outer.width());
    int y = std::min(outer.top(), area.bottom() + 1 - outer.height());
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    if (x != outer.left() || y != outer.top()) window.move(x + frame.left(), y + frame.top());
}

class ScreenFit : public QObject {
public:
    ScreenFit(QWidget& window, QSize designed)
        : QObject(&window), window_(&window), designed_(designed) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && window_->isWindow()) Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    bool IsFixed() const { return window_->minimumSize() == window_->maximumSize(); }

    void Fit() {
        QWidget& window = *window_;
        const QRect area = AvailableArea(window);
        if (area.isEmpty()) return;
        const QMargins frame = FrameOf(window);
        const QSize room = area.size().shrunkBy(frame);
        if (IsFixed()) {
            if (!designed_.isValid()) {
                designed_ = window.minimumSize();
                if (auto* main = qobject_cast<QMainWindow*>(&window)) {
                    if (main->centralWidget()) chrome_ = designed_ - main->centralWidget()->size();
                }
            }
            if (!scroll_ &&
                (designed_.width() > room.width() || designed_.height() > room.height()))
                Wrap(false);
            if (scroll_) SetFixedVisibleSize(designed_.boundedTo(room));
        } else {
            if (!scroll_ && (window.minimumSizeHint().width() > room.width() ||
                             window.minimumSizeHint().height() > room.height()))
                Wrap(true);
            window.setMinimumSize(window.minimumSize().boundedTo(room));
            window.resize(window.size().boundedTo(room));
        }
        // Once the window is on the screen: a dialog places itself over its parent as it shows,
        // and the window manager's frame has its real size then.
        QTimer::singleShot(0, this, [this] {
            if (!window_ || !window_->isVisible()) return;
            PlaceInside(*window_, AvailableArea(*window_), FrameOf(*window_));
        });
    }

    // The window's size for a visible client of size visible, with what a main window has
    // around its client.
    void SetFixedVisibleSize(QSize visible) {
        if (auto* main = qobject_cast<QMainWindow*>(window_.data())) {
            const QSize client = (visible - chrome_).expandedTo({1, 1});
            scroll_->setFixedSize(client);
            main->setFixedSize(client + chrome_);
            return;
        }
        window_->setFixedSize(visible);
        scroll_->setGeometry(window_->rect());
    }

    // Puts the window's controls into a scroll area at their places: a main window's central
    // widget, or every control of a dialog placed by hand. The focus goes round them in the
    // order it did.
    void Wrap(bool resizable) {
        QWidget& window = *window_;
        QList<QWidget*> tabOrder;
        for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
            if (window.isAncestorOf(w)) tabOrder.append(w);
        }
        auto* scroll = new QScrollArea(&window);
        scroll->setObjectName(QStringLiteral("clientScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(resizable);
        scroll->setAccessibleName(window.windowTitle());
        if (auto* main = qobject_cast<QMainWindow*>(&window)) {
            QWidget* client = main->takeCentralWidget();
            scroll->setWidget(client);
            main->setCentralWidget(scroll);
        } else {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("clientArea"));
            content->setFixedSize(designed_);
            // A copy: each control leaves the list as it moves.
            const QObjectList children = window.children();
            for (QObject* child : children) {
                auto* control = qobject_cast<QWidget*>(child);
                if (!control || control == scroll || control->isWindow()) continue;
                const bool hidden =
                    control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->isHidden();
                control->setParent(content);
                if (!hidden) control->show();
            }
            scroll->setWidget(content);
            scroll->show();
        }
        for (qsizetype i = 1; i < tabOrder.size(); ++i)
            QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
        scroll_ = scroll;
    }

    QPointer<QWidget> window_;
    QPointer<QScrollArea> scroll_;
    QSize designed_;
    // What a main window of fixed design has around its client: the menu bar, the status bar.
    QSize chrome_;
};

}  // namespace

void KeepOnScreen(QWidget& window, QSize designedSize) {
    new ScreenFit(window, designedSize);
}
