// The value semantics of each kind of control on the Qt face: what setting
// and reading an integer or a text does to its widgets.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/face.h"
#include "app/panel_description.h"
#include "app/qt/panel_builder.h"

// A spin box. QSpinBox clamps what it is given to its range, so on a 0..100 box setInt(500) reads
// back as 100.
class NumericControl final : public QtControl {
 public:
  explicit NumericControl(QSpinBox* box) : box_(box) {}
  int setInt(int value) override {
    // With signals blocked, a value the code sets emits no valueChanged, so it never looks like
    // the operator's change.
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

// A drop-down list. Each entry carries the value it stands for: its index
// for a ring of fixed items, the window's value for one whose entries the
// window supplies.
class RingControl final : public QtControl {
 public:
  explicit RingControl(QComboBox* box) : box_(box) {}
  int setInt(int value) override {
    // The lookup goes by the value each entry carries, not by its position. With entries valued 10
    // and 20, setInt(20) chooses index 1, while setInt(15) returns the error and leaves the choice
    // as it was.
    const int index = box_->findData(value);
    if (index < 0) return kUiErrWrongValueType;
    const QSignalBlocker quiet(box_);
    box_->setCurrentIndex(index);
    return 0;
  }
  int getInt(int* value) const override {
    *value = box_->currentIndex() < 0 ? -1 : box_->currentData().toInt();
    return 0;
  }
  // The entry with the value the ring had stays chosen, else the first.
  void setEntries(const std::vector<ListEntry>& entries) {
    int chosen = -1;
    // The old value must be read before clear() empties the box, because it is what picks the
    // entry after the refill.
    getInt(&chosen);
    // The blocker covers both the clearing and the refill, so rebuilding the list emits no
    // currentIndexChanged.
    const QSignalBlocker quiet(box_);
    box_->clear();
    for (const ListEntry& entry : entries) {
      box_->addItem(QString::fromStdString(entry.text), entry.value);
      if (!entry.enabled) {
        // Greying out an entry only works through the combo box's default QStandardItemModel. With
        // any other model, the entry stays enabled.
        if (auto* model = qobject_cast<QStandardItemModel*>(box_->model())) {
          model->item(box_->count() - 1)->setEnabled(false);
        }
      }
    }
    const int index = box_->findData(chosen);
    box_->setCurrentIndex(index >= 0 ? index : 0);
  }

 private:
  QComboBox* box_;
};

// A ring whose entries the window supplies: asked for afresh each time its
// list opens.
class EntriesComboBox final : public QComboBox {
 public:
  // The list is refreshed only when `control` has been set after construction. Until then the box
  // opens with whatever entries it already holds.
  EntriesComboBox(QWidget* parent, std::function<std::vector<ListEntry>()> entries)
      : QComboBox(parent), entries_(std::move(entries)) {}
  RingControl* control = nullptr;
  void showPopup() override {
    // The entries are replaced just before the list opens, so the operator sees the window's
    // current list. setEntries keeps the chosen value when it is still in that list.
    if (control != nullptr && entries_) control->setEntries(entries_());
    QComboBox::showPopup();
  }

 private:
  std::function<std::vector<ListEntry>()> entries_;
};

// The value is a button's id in the group. A value with no button returns the error, and when
// nothing is checked the group reads as -1.
class RadioControl final : public QtControl {
 public:
  explicit RadioControl(QButtonGroup* group) : group_(group) {}
  int setInt(int value) override {
    QAbstractButton* b = group_->button(value);
    if (b == nullptr) return kUiErrWrongValueType;
    // Only the group's signals are blocked, not those of the button being checked.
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

class TextControl final : public QtControl {
 public:
  explicit TextControl(QLineEdit* edit) : edit_(edit) {}
  // The text travels as Latin-1 in both directions, one byte per character.
  int setText(const std::string& value) override {
    const QSignalBlocker quiet(edit_);
    edit_->setText(QString::fromLatin1(value.c_str()));
    return 0;
  }
  int getText(std::string& value) const override {
    value = edit_->text().toLatin1().toStdString();
    return 0;
  }

 private:
  QLineEdit* edit_;
};

class ToggleControl final : public QtControl {
 public:
  explicit ToggleControl(QPushButton* button) : button_(button) {}
  int setInt(int value) override {
    const QSignalBlocker quiet(button_);
    // Any value that is not zero checks the button, so 1 and -7 both read back as 1.
    button_->setChecked(value != 0);
    return 0;
  }
  int getInt(int* value) const override {
    *value = button_->isChecked() ? 1 : 0;
    return 0;
  }

 private:
  QPushButton* button_;
};

class LabelControl final : public QtControl {
 public:
  explicit LabelControl(QLabel* label) : label_(label) {}
  int setText(const std::string& value) override {
    // Unlike the line edit, a label takes its text as UTF-8 and returns it as UTF-8.
    label_->setText(QString::fromStdString(value));
    // A label the code fills shows only once it has something to say.
    label_->setVisible(!label_->text().isEmpty());
    return 0;
  }
  int getText(std::string& value) const override {
    value = label_->text().toStdString();
    return 0;
  }

 private:
  QLabel* label_;
};

class ProgressControl final : public QtControl {
 public:
  explicit ProgressControl(QProgressBar* bar) : bar_(bar) {}
  // The bar shows the clamped value, but getInt returns the value as it was set. On a 0..100 bar,
  // setInt(150) shows 100 and reads back 150.
  int setInt(int value) override {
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

class IndicatorControl final : public QtControl {
 public:
  IndicatorControl(QLineEdit* edit, IndicatorFormat format) : edit_(edit), format_(format) {
    // The field shows the formatted zero from the start, so it is never blank.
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
        // A negative value is shown as its 32-bit unsigned pattern: -1 shows as 0xFFFFFFFF, and
        // 255 shows as 0x000000FF.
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

class TextBoxControl final : public QtControl {
 public:
  explicit TextBoxControl(QPlainTextEdit* box) : box_(box) {}
  int setText(const std::string& value) override {
    // setText adds a new line rather than replacing the text, and getText returns every line
    // written so far.
    box_->appendPlainText(QString::fromStdString(value));
    return 0;
  }
  int getText(std::string& value) const override {
    value = box_->toPlainText().toStdString();
    return 0;
  }

 private:
  QPlainTextEdit* box_;
};

// Carries no value, so all four accessors answer kUiErrWrongValueType. It exists so that its
// button can be dimmed, hidden and relabelled like any other control.
class ButtonControl final : public QtControl {};

