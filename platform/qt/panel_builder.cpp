/*
 * Turns each control a panel layout asks for into Qt widgets plus a UiControl that gives those
 * widgets an integer or text value, and collects the controls in a map keyed by id for the face to
 * take. Each builder method creates its widgets as children of the panel window and registers them
 * through add, which names them, binds the callback by name and records names that match nothing.
 * It then connects the widget's Qt signals to the fire function with the id captured. Writes made
 * through a control's setInt or setText are wrapped in signal blockers where the widget would
 * otherwise echo them back as events. MenuBuilder does the same for menu items, keeping each
 * action beside its callback.
 */
#include "platform/qt/panel_builder.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "platform/ui.h"

// With an owner the panel becomes a dialog over it and gets no minimize box; without one it is a
// top-level window that can be minimized.
PanelWindow::PanelWindow(QWidget* owner)
    : QWidget(owner, (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         (owner ? Qt::WindowFlags() : Qt::WindowMinimizeButtonHint)),
      root_(new QVBoxLayout(this)) {
  // Panels keep the size their layout asks for, as a designed panel does.
  root_->setSizeConstraint(QLayout::SetFixedSize);
}

void PanelWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open in every case; only the handler, when one is set,
  // decides what the close box leads to.
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}

// The base refuses every read and write with kUiErrWrongValueType, so a control type answers only
// the value kinds it overrides; a button accepts none.
int UiControl::setInt(int) { return kUiErrWrongValueType; }
int UiControl::getInt(int*) const { return kUiErrWrongValueType; }
int UiControl::setText(const char*) { return kUiErrWrongValueType; }
int UiControl::getText(char*, int) const { return kUiErrWrongValueType; }

void UiControl::setDimmed(bool dimmed) {
  dimmed_ = dimmed;
  // QPointer reads as null once its widget is destroyed, so setDimmed skips widgets that are
  // already gone.
  for (const QPointer<QWidget>& w : parts_) {
    if (w) w->setEnabled(!dimmed);
  }
  for (const QPointer<QWidget>& w : buddies_) {
    if (w) w->setEnabled(!dimmed);
  }
}

QWidget* UiControl::part(size_t index) const {
  // An index past the last part gives nullptr rather than failing, so callers can ask for a radio
  // button that does not exist.
  return index < parts_.size() ? parts_[index].data() : nullptr;
}

namespace {

// Copies Latin-1 text with its terminating zero into at most `capacity` bytes.
int copyOut(const QString& value, char* text, int capacity) {
  // Text longer than the buffer is cut to capacity minus one bytes: with capacity 4, "hello"
  // becomes "hel" followed by the zero. Characters outside Latin-1 do not survive toLatin1
  // unchanged.
  if (text == nullptr || capacity <= 0) return kUiErrWrongValueType;
  const QByteArray bytes = value.toLatin1();
  const int n = std::min<int>(static_cast<int>(bytes.size()), capacity - 1);
  std::memcpy(text, bytes.constData(), static_cast<size_t>(n));
  text[n] = '\0';
  return 0;
}

class NumericControl final : public UiControl {
 public:
  explicit NumericControl(QSpinBox* box) : box_(box) {}
  int setInt(int value) override {
    // The blocker keeps a write by the code from emitting valueChanged, which would otherwise fire
    // the control's callback as if the operator had typed the number.
    const QSignalBlocker quiet(box_);
    box_->setValue(value);
    return 0;
  }
  int getInt(int* value) const override {
    *value = box_->value();
    return 0;
  }

 private:
  QSpinBox* box_;
};

class RingControl final : public UiControl {
 public:
  explicit RingControl(QComboBox* box) : box_(box) {}
  int setInt(int value) override {
    // Only an existing entry index is accepted: with three entries, 0 to 2 pass, while 3 or -1 is
    // refused and the shown entry stays.
    if (value < 0 || value >= box_->count()) return kUiErrWrongValueType;
    const QSignalBlocker quiet(box_);
    box_->setCurrentIndex(value);
    return 0;
  }
  int getInt(int* value) const override {
    *value = box_->currentIndex();
    return 0;
  }

 private:
  QComboBox* box_;
};

class RadioControl final : public UiControl {
 public:
  explicit RadioControl(QButtonGroup* group) : group_(group) {}
  int setInt(int value) override {
    // The button ids are the item indices given in radio, so a value with no button behind it is
    // refused and the checked button stays.
    QAbstractButton* b = group_->button(value);
    if (b == nullptr) return kUiErrWrongValueType;
    // Blocking the group silences idToggled, which is the signal the builder connects to the
    // callback.
    const QSignalBlocker quiet(group_);
    b->setChecked(true);
    return 0;
  }
  int getInt(int* value) const override {
    *value = group_->checkedId();
    return 0;
  }

 private:
  QButtonGroup* group_;
};

class TextControl final : public UiControl {
 public:
  explicit TextControl(QLineEdit* edit) : edit_(edit) {}
  int setText(const char* text) override {
    const QSignalBlocker quiet(edit_);
    // Latin-1 matches the printable ASCII that the entry's validator admits and the encoding
    // copyOut uses on the way back.
    edit_->setText(QString::fromLatin1(text));
    return 0;
  }
  int getText(char* text, int capacity) const override {
    return copyOut(edit_->text(), text, capacity);
  }

 private:
  QLineEdit* edit_;
};

class LabelControl final : public UiControl {
 public:
  explicit LabelControl(QLabel* label) : label_(label) {}
  int setText(const char* text) override {
    label_->setText(QString::fromUtf8(text));
    // A label the code fills shows only once it has something to say.
    label_->setVisible(!label_->text().isEmpty());
    return 0;
  }
  int getText(char* text, int capacity) const override {
    return copyOut(label_->text(), text, capacity);
  }

 private:
  QLabel* label_;
};

class ProgressControl final : public UiControl {
 public:
  explicit ProgressControl(QProgressBar* bar) : bar_(bar) {}
  int setInt(int value) override {
    // The bar shows the value clamped to its range, while value_ keeps what was written:
    // setInt(150) on a 0 to 100 bar shows 100, yet getInt reads 150.
    bar_->setValue(std::clamp(value, bar_->minimum(), bar_->maximum()));
    value_ = value;
    return 0;
  }
  int getInt(int* value) const override {
    *value = value_;
    return 0;
  }

 private:
  QProgressBar* bar_;
  int value_ = 0;
};

class IndicatorControl final : public UiControl {
 public:
  IndicatorControl(QLineEdit* edit, IndicatorFormat format) : edit_(edit), format_(format) {
    // Calling setInt here gives the field its first text in the chosen format, such as "0 %" or
    // "0x00000000", before the code writes anything.
    setInt(0);
  }
  int setInt(int value) override {
    value_ = value;
    switch (format_) {
      case IndicatorFormat::Decimal:
        edit_->setText(QString::number(value));
        break;
      case IndicatorFormat::Percent:
        edit_->setText(QString::number(value) + QStringLiteral(" %"));
        break;
      case IndicatorFormat::Hex32:
        // The cast shows a negative value as its unsigned bit pattern, so -1 appears as
        // 0xFFFFFFFF.
        edit_->setText(QString::asprintf("0x%08X", static_cast<unsigned>(value)));
        break;
    }
    return 0;
  }
  int getInt(int* value) const override {
    *value = value_;
    return 0;
  }

 private:
  QLineEdit* edit_;
  IndicatorFormat format_;
  int value_ = 0;
};

// A button carries no value; its only event is the commit that the builder wires to clicked.
class ButtonControl final : public UiControl {};

class TextBoxControl final : public UiControl {
 public:
  explicit TextBoxControl(QPlainTextEdit* box) : box_(box) {}
  int setText(const char* text) override {
    // Each write adds a new line after the existing text instead of replacing it.
    box_->appendPlainText(QString::fromUtf8(text));
    return 0;
  }
  int getText(char* text, int capacity) const override {
    // Unlike copyOut, this reads the whole contents as UTF-8, with the lines joined by newlines,
    // and cuts it to capacity minus one bytes.
    if (text == nullptr || capacity <= 0) return kUiErrWrongValueType;
    const QByteArray bytes = box_->toPlainText().toUtf8();
    const int n = std::min<int>(static_cast<int>(bytes.size()), capacity - 1);
    std::memcpy(text, bytes.constData(), static_cast<size_t>(n));
    text[n] = '\0';
    return 0;
  }

 private:
  QPlainTextEdit* box_;
};

}  // namespace

PanelBuilder::PanelBuilder(PanelWindow* window, Fire fire)
    : window_(window), fire_(std::move(fire)) {}

QVBoxLayout* PanelBuilder::layout() const { return window_->rootLayout(); }

UiControl* PanelBuilder::add(int id, std::unique_ptr<UiControl> control, QWidget* widget,
                             const char* callback) {
  // The object name follows from the id, so id 7 gives "ctrl_7".
  widget->setObjectName(QStringLiteral("ctrl_%1").arg(id));
  control->addPart(widget);
  if (callback != nullptr) {
    // A name that resolves to nothing leaves the callback null and is remembered in unresolved_,
    // which lets the loader reject the whole panel.
    control->callback = FindControlCallback(callback);
    if (control->callback == nullptr) unresolved_.emplace_back(callback);
  }
  UiControl* raw = control.get();
  // A second control with the same id replaces the first in the map; destroying the old UiControl
  // also drops the Qt connections that used it as their context.
  controls_[id] = std::move(control);
  return raw;
}

QSpinBox* PanelBuilder::numeric(int id, int min, int max, int value, const char* callback) {
  auto* box = new QSpinBox(window_);
  box->setRange(min, max);
  box->setValue(value);
  box->setAlignment(Qt::AlignRight);
  // A typed number takes effect when it is complete, not digit by digit.
  box->setKeyboardTracking(false);
  box->setAccelerated(true);
  UiControl* c = add(id, std::make_unique<NumericControl>(box), box, callback);
  // With the UiControl as the connection's context, the lambda is disconnected once the control is
  // destroyed, and its own copy of fire keeps working after the builder is gone. Each accepted
  // change fires the value-changed event followed by the commit.
  QObject::connect(box, &QSpinBox::valueChanged, c, [fire = fire_, id](int) {
    fire(id, EVENT_VAL_CHANGED);
    fire(id, EVENT_COMMIT);
  });
  return box;
}

QComboBox* PanelBuilder::ring(int id, const QStringList& items, int value, const char* callback) {
  auto* box = new QComboBox(window_);
  box->addItems(items);
  // The starting index is set before the connection exists, so it fires nothing.
  box->setCurrentIndex(value);
  box->setMaxVisibleItems(20);
  UiControl* c = add(id, std::make_unique<RingControl>(box), box, callback);
  // Writes by the code are silenced in setInt, so only the operator's choices
  // reach the callback; choosing the entry already shown changes nothing.
  QObject::connect(box, &QComboBox::currentIndexChanged, c, [fire = fire_, id](int) {
    fire(id, EVENT_VAL_CHANGED);
    fire(id, EVENT_COMMIT);
  });
  return box;
}

std::vector<QRadioButton*> PanelBuilder::radio(int id, const QStringList& items, int value,
                                               const char* callback) {
  auto* group = new QButtonGroup(window_);
  std::vector<QRadioButton*> buttons;
  // Button ids in the group are the item indices, which is what makes the control's value an
  // index.
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], window_);
    group->addButton(b, i);
    buttons.push_back(b);
  }
  // The starting button is checked before the group is connected, so this choice reaches no
  // callback.
  group->button(value)->setChecked(true);
  UiControl* c = add(id, std::make_unique<RadioControl>(group), buttons.front(), callback);
  // The first button is part 0 and is named like any control; the others get suffixed names,
  // "ctrl_5_1", "ctrl_5_2" and so on for id 5, and are added as parts so that dimming covers every
  // button.
  for (size_t i = 1; i < buttons.size(); ++i) {
    buttons[i]->setObjectName(QStringLiteral("ctrl_%1_%2").arg(id).arg(i));
    c->addPart(buttons[i]);
  }
  QObject::connect(group, &QButtonGroup::idToggled, c, [fire = fire_, id](int, bool checked) {
    // Moving from one button to another toggles two ids; acting only on the newly checked one
    // gives a single pair of events for each choice.
    if (!checked) return;
    fire(id, EVENT_VAL_CHANGED);
    fire(id, EVENT_COMMIT);
  });
  return buttons;
}

QLineEdit* PanelBuilder::text(int id, int maxLength, const char* callback) {
  auto* edit = new QLineEdit(window_);
  edit->setMaxLength(maxLength);
  // The pattern admits only the characters from space to tilde, so the entry holds at most
  // maxLength printable ASCII characters.
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), edit));
  UiControl* c = add(id, std::make_unique<TextControl>(edit), edit, callback);
  // textEdited comes only from the operator's editing, not from setText, so each keystroke sends
  // value-changed, and only Return sends the commit.
  QObject::connect(edit, &QLineEdit::textEdited, c,
                   [fire = fire_, id](const QString&) { fire(id, EVENT_VAL_CHANGED); });
  QObject::connect(edit, &QLineEdit::returnPressed, c,
                   [fire = fire_, id]() { fire(id, EVENT_COMMIT); });
  return edit;
}

QPushButton* PanelBuilder::button(int id, const QString& label, const char* callback) {
  auto* b = new QPushButton(label, window_);
  // With auto-default off, the button does not become the default button when it takes focus.
  b->setAutoDefault(false);
  UiControl* c = add(id, std::make_unique<ButtonControl>(), b, callback);
  QObject::connect(b, &QPushButton::clicked, c, [fire = fire_, id]() { fire(id, EVENT_COMMIT); });
  return b;
}

QProgressBar* PanelBuilder::progress(int id) {
  auto* bar = new QProgressBar(window_);
  // The range is fixed at 0 to 100, the bounds that ProgressControl clamps to.
  bar->setRange(0, 100);
  bar->setValue(0);
  add(id, std::make_unique<ProgressControl>(bar), bar, nullptr);
  return bar;
}

QLineEdit* PanelBuilder::indicator(int id, IndicatorFormat format) {
  auto* edit = new QLineEdit(window_);
  edit->setReadOnly(true);
  // Being read-only and out of the focus chain, the indicator never takes Tab or typed input.
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setAlignment(Qt::AlignRight);
  if (format == IndicatorFormat::Hex32) {
    // A fixed-width font keeps the eight hex digits in place as the value changes.
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  }
  add(id, std::make_unique<IndicatorControl>(edit, format), edit, nullptr);
  return edit;
}

QPlainTextEdit* PanelBuilder::textBox(int id) {
  auto* box = new QPlainTextEdit(window_);
  box->setReadOnly(true);
  // Without wrapping, each written text stays on one line however wide it is.
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  add(id, std::make_unique<TextBoxControl>(box), box, nullptr);
  return box;
}

void PanelBuilder::setEscapeControl(int id) {
  auto it = controls_.find(id);
  if (it == controls_.end()) return;
  // Only a control whose first part is a button can take Escape; any other id is ignored without
  // an error.
  auto* button = qobject_cast<QAbstractButton*>(it->second->part(0));
  if (button == nullptr) return;
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
  // The button is the connection's context, so the shortcut stops acting once the button is
  // destroyed, and a dimmed button is not clicked.
  QObject::connect(escape, &QShortcut::activated, button, [button]() {
    if (button->isEnabled()) button->click();
  });
}

QLabel* PanelBuilder::message(int id, const QString& initial) {
  auto* label = new QLabel(initial, window_);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Selectable text lets the operator copy a message out of the panel.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  add(id, std::make_unique<LabelControl>(label), label, nullptr);
  return label;
}

QLabel* PanelBuilder::label(int id, const QString& text) {
  auto* l = new QLabel(text, window_);
  // This uses the same LabelControl as message, so a text written later that is empty hides this
  // label too.
  add(id, std::make_unique<LabelControl>(l), l, nullptr);
  return l;
}

void PanelBuilder::dimWith(int id, QWidget* buddy) {
  auto it = controls_.find(id);
  // Unknown ids and null buddies are ignored.
  if (it != controls_.end() && buddy != nullptr) it->second->addBuddy(buddy);
}

void PanelBuilder::dim(int id) {
  auto it = controls_.find(id);
  // Dimming disables the parts and buddies registered so far; a buddy added later through dimWith
  // starts enabled.
  if (it != controls_.end()) it->second->setDimmed(true);
}

MenuBuilder::MenuBuilder(QMenuBar* bar, Fire fire) : bar_(bar), fire_(std::move(fire)) {}

QMenu* MenuBuilder::menu(const QString& title) { return bar_->addMenu(title); }

QAction* MenuBuilder::item(QMenu* menu, int id, const QString& label, const char* callback) {
  QAction* action = menu->addAction(label);
  MenuCallbackPtr fn = FindMenuCallback(callback);
  // A missing callback is remembered, with a null name recorded as an empty string, while the item
  // is still kept with a null function.
  if (fn == nullptr) unresolved_.emplace_back(callback ? callback : "");
  items_[id] = {action, fn};
  // The menu bar is the context, so the connection ends with the bar; fire receives only the item
  // id.
  QObject::connect(action, &QAction::triggered, bar_, [fire = fire_, id]() { fire(id); });
  return action;
}
