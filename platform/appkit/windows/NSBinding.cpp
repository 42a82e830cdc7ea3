// A binding is an observer of the controller that shows each new value in the control, and Qt connections from
// the control's widget that write the operator's edits back. Showing a value does not count as an edit (the
// `updating` flag), so a value never echoes back to the controller.
#include "platform/appkit/windows/NSBinding.h"

#include "platform/appkit/windows/QtObjects.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace cocoa {

// What the observer, the queued calls and the Qt connections work on. It is shared because a
// queued call can still hold it after the binding is gone; the controller is not owned and must
// outlive the binding.
struct NSBinding::State {
    QPointer<QWidget> widget; // read only on its own thread
    QThread* home = nullptr;  // the widget's thread, taken when the binding was made
    NSKeyValueObserving* controller = nullptr;
    std::string keyPath;
    std::function<void(const std::optional<PlistValue>&)> show;
    std::vector<QMetaObject::Connection> connections;
    // Cleared by the destructor. A queued showNow that runs later then does nothing, instead of
    // calling show, which holds the control's plain address.
    std::atomic<bool> alive{true};
    bool updating = false;

    void showNow(const std::optional<PlistValue>& value) {
        if (!alive || !widget)
            return;
        updating = true;
        show(value);
        updating = false;
    }
    void write(const PlistValue& value) {
        if (alive && !updating)
            controller->setValueForKey(value, keyPath);
    }
};

namespace {

// The text read as the kind of value the property holds now.
PlistValue ValueFromText(const std::string& text, const std::optional<PlistValue>& current) {
    // The property's present kind decides: when it holds the integer 5, the text "12" is written
    // as the integer 12 and "abc" as 0. With no value yet, the text stays a string.
    if (current && current->isInteger())
        return PlistValue(std::int64_t(std::atoll(text.c_str())));
    if (current && current->isReal())
        return PlistValue(std::atof(text.c_str()));
    return PlistValue(text);
}

std::shared_ptr<NSBinding::State> MakeState(QWidget* widget, NSKeyValueObserving& controller,
                                            const std::string& keyPath) {
    auto state = std::make_shared<NSBinding::State>();
    state->widget = widget;
    // Without a widget home stays null, and the observer drops changes before it queues anything.
    state->home = widget != nullptr ? widget->thread() : nullptr;
    state->controller = &controller;
    state->keyPath = keyPath;
    return state;
}

} // namespace

std::string BoundText(const std::optional<PlistValue>& value) {
    if (!value)
        return {};
    if (value->isString())
        return value->string();
    if (value->isInteger())
        return std::to_string(value->integer());
    if (value->isBoolean())
        return value->boolean() ? "1" : "0";
    // "%g" keeps six significant digits: 2.50 shows as "2.5" and 1234567.0 as "1.23457e+06".
    if (value->isReal()) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value->real());
        return text;
    }
    return {};
}

// The state must arrive with show already set, since the current value is shown before the
// constructor returns. That first showing runs on the calling thread, so a binding is to be made
// on its widget's thread.
NSBinding::NSBinding(NSKeyValueObserving& controller, std::string keyPath, std::shared_ptr<State> state)
    : fController(controller), fKeyPath(std::move(keyPath)), fState(std::move(state)) {
    // The observer holds the state weakly, so a registration in the controller does not keep it
    // alive; a call that finds it gone returns. A queued call takes a strong hold until it has
    // run.
    std::weak_ptr<State> weak = fState;
    fToken = fController.addObserver(fKeyPath, [weak](const std::string&, const NSKeyValueChange& change) {
        std::shared_ptr<State> s = weak.lock();
        if (!s || s->home == nullptr)
            return;
        if (QThread::currentThread() == s->home) {
            s->showNow(change.newValue);
            return;
        }
        // Handed to the widget's thread through the application object, which outlives the windows; the widget
        // is looked at only there.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [s, value = change.newValue] { s->showNow(value); }, Qt::QueuedConnection);
    });
    // Read after the observer is registered, so a change that comes between the two steps is not
    // missed.
    fState->showNow(fController.valueForKey(fKeyPath));
}

// The observer goes first, so that no new values are asked for, then alive stops what is already
// queued. The connections must be cut here because their handlers hold the state by plain pointer,
// and it may be freed right after this body.
NSBinding::~NSBinding() {
    fController.removeObserver(fToken);
    fState->alive = false;
    for (const QMetaObject::Connection& connection : fState->connections)
        QObject::disconnect(connection);
}

namespace {

// The text side of a binding: how the value is shown, and the write-back of the text (none when one-way).
std::function<void()> BindText(NSBinding::State& state, std::function<void(const std::string&)> setText,
                               std::function<std::string()> getText, const NSBindingOptions& options) {
    // Copied, because show lives as long as the state while the options end with the Bind call.
    auto transform = options.valueTransformer;
    state.show = [setText, transform](const std::optional<PlistValue>& value) {
        setText(transform ? transform(value) : BoundText(value));
    };
    // A transformer only maps the value to text, with no way back, so the empty function tells
    // Bind to connect nothing.
    if (transform)
        return {};
    NSBinding::State* s = &state;
    // The property is read again at each edit, so the text takes the kind the property holds at
    // that moment.
    return [s, getText] { s->write(ValueFromText(getText(), s->controller->valueForKey(s->keyPath))); };
}

} // namespace

std::unique_ptr<NSBinding> Bind(NSTextField& field, NSKeyValueObserving& controller, const std::string& keyPath,
                                NSBindingOptions options) {
    auto state = MakeState(QtWidget(field.object()), controller, keyPath);
    // Held by address in show and in the write-back, so the field object must stay in place as
    // long as the binding.
    NSTextField* target = &field;
    auto writeBack = BindText(
        *state, [target](const std::string& text) { target->setStringValue(text); },
        [target] { return target->stringValue(); }, options);
    // textEdited writes at each change the operator types; editingFinished waits for Return or the
    // loss of focus.
    if (QLineEdit* edit = QtObjectAs<QLineEdit>(field.object()); edit != nullptr && writeBack)
        state->connections.push_back(options.continuouslyUpdatesValue
                                         ? QObject::connect(edit, &QLineEdit::textEdited, writeBack)
                                         : QObject::connect(edit, &QLineEdit::editingFinished, writeBack));
    return std::make_unique<NSBinding>(controller, keyPath, std::move(state));
}

std::unique_ptr<NSBinding> Bind(NSTextView& view, NSKeyValueObserving& controller, const std::string& keyPath,
                                NSBindingOptions options) {
    auto state = MakeState(QtWidget(view.object()), controller, keyPath);
    NSTextView* target = &view;
    auto writeBack = BindText(
        *state, [target](const std::string& text) { target->setString(text); }, [target] { return target->string(); },
        options);
    // Unlike textEdited, textChanged also fires when code sets the text, so here the updating flag
    // is what keeps a shown value from being written back.
    if (QPlainTextEdit* edit = QtObjectAs<QPlainTextEdit>(view.object()); edit != nullptr && writeBack)
        state->connections.push_back(QObject::connect(edit, &QPlainTextEdit::textChanged, writeBack));
    return std::make_unique<NSBinding>(controller, keyPath, std::move(state));
}

std::unique_ptr<NSBinding> Bind(NSButton& button, NSKeyValueObserving& controller, const std::string& keyPath) {
    auto state = MakeState(QtWidget(button.object()), controller, keyPath);
    NSButton* target = &button;
    state->show = [target](const std::optional<PlistValue>& value) {
        // A missing value, another kind or any string but these three spellings leaves the button
        // off; a number is on unless it is zero.
        bool on = false;
        if (value && value->isBoolean())
            on = value->boolean();
        else if (value && (value->isInteger() || value->isReal()))
            on = value->real() != 0;
        else if (value && value->isString())
            on = value->string() == "1" || value->string() == "YES" || value->string() == "yes";
        target->setState(on ? NSOnState : NSOffState);
    };
    if (QAbstractButton* widget = QtObjectAs<QAbstractButton>(button.object())) {
        NSBinding::State* s = state.get();
        state->connections.push_back(QObject::connect(widget, &QAbstractButton::clicked, [s, target] {
            const std::optional<PlistValue> current = s->controller->valueForKey(s->keyPath);
            const bool on = target->state() != NSOffState;
            // An integer property gets 1 or 0 and keeps its kind; any other, or one without a
            // value, gets a boolean. A state that is neither on nor off counts as on.
            s->write(current && current->isInteger() ? PlistValue(on ? 1 : 0) : PlistValue(on));
        }));
    }
    return std::make_unique<NSBinding>(controller, keyPath, std::move(state));
}

std::unique_ptr<NSBinding> Bind(NSMatrix& group, NSKeyValueObserving& controller, const std::string& keyPath) {
    auto state = MakeState(QtWidget(group.object()), controller, keyPath);
    NSMatrix* target = &group;
    state->show = [target](const std::optional<PlistValue>& value) {
        // A value that is not a number leaves the selection as it is. A real loses its fraction:
        // 2.7 selects tag 2.
        if (value && (value->isInteger() || value->isReal()))
            target->selectCellWithTag(value->isInteger() ? long(value->integer()) : long(value->real()));
    };
    // Only the radio buttons the group has now are connected; one added after the binding is made
    // would not write its tag.
    if (QWidget* widget = QtWidget(group.object())) {
        NSBinding::State* s = state.get();
        // After the group's own handler (connected first) has made the clicked button the only one on.
        for (QRadioButton* radio : widget->findChildren<QRadioButton*>())
            state->connections.push_back(QObject::connect(radio, &QRadioButton::clicked, [s, target] {
                // The tag is written as an integer whatever kind the property held before.
                s->write(PlistValue(std::int64_t(target->selectedTag())));
            }));
    }
    return std::make_unique<NSBinding>(controller, keyPath, std::move(state));
}

} // namespace cocoa
