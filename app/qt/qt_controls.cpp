/*
 * Behaviour every control inherits. Any value accessor that a kind of control does not override
 * answers kUiErrWrongValueType. Dimming applies to each part and each buddy, and showing or hiding
 * applies to the parts only. Widgets that are already destroyed are skipped because their QPointer
 * reads null.
 */
#include "app/qt/qt_controls.h"

int QtControl::setInt(int) { return kUiErrWrongValueType; }
int QtControl::getInt(int*) const { return kUiErrWrongValueType; }
int QtControl::setText(const std::string&) { return kUiErrWrongValueType; }
int QtControl::getText(std::string&) const { return kUiErrWrongValueType; }

void QtControl::setDimmed(bool dimmed) {
  for (const QPointer<QWidget>& w : parts_) {
    if (w) w->setEnabled(!dimmed);
  }
  for (const QPointer<QWidget>& w : buddies_) {
    if (w) w->setEnabled(!dimmed);
  }
}

void QtControl::setVisible(bool visible) {
  for (const QPointer<QWidget>& w : parts_) {
    if (w) w->setVisible(visible);
  }
}

QWidget* QtControl::part(size_t index) const {
  return index < parts_.size() ? parts_[index].data() : nullptr;
}
