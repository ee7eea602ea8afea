/*
 * Runs handlers so that any exception becomes an error report instead of leaving the event loop.
 * It also hooks key presses through an event filter owned by the widget. onDown sees every key
 * before the widget does. onPress sees only typed characters and Backspace, and it can refuse
 * them.
 */
#include "app/EventBoundary.h"

#include "app/Dialogs.h"
#include "core/QuillError.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <new>

namespace EventBoundary {

// Bad_alloc is caught before std::exception, which it derives from, so it gets the program's own
// out-of-memory text rather than what().
void run(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const QuillError& error) {
        Dialogs::errorReport(error.message());
    } catch (const std::bad_alloc&) {
        Dialogs::errorReport(QuillError::outOfMemory());
    } catch (const std::exception& error) {
        // what() is taken as local 8-bit text.
        Dialogs::errorReport(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        Dialogs::errorReport(QCoreApplication::translate("EventBoundary", "Unknown error"));
    }
}

namespace {

class KeyFilter : public QObject {
public:
    KeyFilter(QWidget* widget, std::function<void(QChar&)> press, std::function<void(int)> down)
        : QObject(widget), onPress(std::move(press)), onDown(std::move(down)) {
        // The filter is the widget's child and is deleted with it.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled control takes no keys, even sent from code.
        if (event->type() != QEvent::KeyPress || !static_cast<QWidget*>(watched)->isEnabled())
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Runs for every key, before onPress and whether or not onPress swallows the key.
        if (onDown)
            run([&] { onDown(key->key()); });
        if (onPress) {
            QChar typed = typedCharacter(key);
            // Keys that are not typed text go on to the widget untouched.
            if (typed.isNull())
                return false;
            run([&] { onPress(typed); });
            // True swallows the key when the handler nulled the character. Any other value lets
            // the original event through unchanged.
            return typed.isNull();
        }
        return false;
    }

private:
    static QChar typedCharacter(const QKeyEvent* key) {
        // Backspace is checked first, so that a handler can refuse it even though it is not
        // printable.
        if (key->key() == Qt::Key_Backspace)
            return QChar(8);
        const QString text = key->text();
        // A Ctrl or Meta combination is a shortcut, not typing.
        if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return {};
        const QChar c = text.front();
        // Only a visible character is typed text. Enter, Tab and Escape move
        // focus or press buttons, and Delete (U+007F on X11) edits the box.
        if (!c.isPrint())
            return {};
        return c;
    }

    std::function<void(QChar&)> onPress;
    std::function<void(int)> onDown;
};

} // namespace

// Each call installs its own filter, so a widget may carry several.
void onKeyPress(QWidget* widget, std::function<void(QChar&)> handler) {
    new KeyFilter(widget, std::move(handler), {});
}

void onKeyDown(QWidget* widget, std::function<void(int key)> handler) {
    new KeyFilter(widget, {}, std::move(handler));
}

} // namespace EventBoundary
