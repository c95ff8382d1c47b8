/*
 * Turns panel and menu-bar descriptions into Qt widgets. PanelWindow is the frame: fixed in size
 * unless made resizable, and its close box only reports a request. A Builder serves one panel and
 * walks the description's grid tree. It lays each grid out as a column, row or grid according to
 * its items' cells, and files each control under its id in a BuiltPanel. Links naming other
 * controls are gathered during the walk and resolved after it, because their target may be built
 * later. Every widget event goes out through FaceEvents with the panel and control id.
 */
#include "app/qt/panel_builder.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt/qt_controls.h"

namespace {

constexpr int kIconPixels = 40;
// The text of a button that destroys data: a dark red, readable on any button.
const QColor kWarningText(0xA0, 0x10, 0x10);

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// With an owner the panel is a dialog of it; without one it is a top-level window, and only then
// has a minimize button. CustomizeWindowHint plus the explicit hints leaves out any other
// title-bar button, such as maximize.
PanelWindow::PanelWindow(QWidget* owner)
    : QWidget(owner, (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         (owner ? Qt::WindowFlags() : Qt::WindowMinimizeButtonHint)),
      root_(new QVBoxLayout(this)) {
  // Panels keep the size their layout asks for, as a designed panel does.
  root_->setSizeConstraint(QLayout::SetFixedSize);
}

void PanelWindow::setResizable() {
  resizable_ = true;
  root_->setSizeConstraint(QLayout::SetMinimumSize);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
}

// While any registered growing part is shown, the height is unbounded. When all are hidden or
// destroyed (a null QPointer counts as not growing), the window is capped and shrunk to the
// layout's minimum height, keeping its width. This keeps it from holding the empty space of a
// hidden part.
void PanelWindow::fitGrowth() {
  if (!resizable_) return;
  const bool grows = std::any_of(growing_.begin(), growing_.end(),
                                 [](const QPointer<QWidget>& part) { return part && !part->isHidden(); });
  if (grows) {
    setMaximumHeight(QWIDGETSIZE_MAX);
    return;
  }
  // The layout is activated first, so the size hint reflects the parts just hidden.
  root_->activate();
  const int height = minimumSizeHint().height();
  setMaximumHeight(height);
  resize(width(), height);
}

// The close is always refused: the window closes only if the onCloseRequest handler closes it, and
// with no handler the close box does nothing.
void PanelWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}


namespace {

QStyle::StandardPixmap pixmapOf(IconMeaning icon) {
  switch (icon) {
    case IconMeaning::Warning: return QStyle::SP_MessageBoxWarning;
    case IconMeaning::Error: return QStyle::SP_MessageBoxCritical;
    case IconMeaning::Success: return QStyle::SP_DialogApplyButton;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// Any other value gives empty flags, leaving the placement to the layout.
Qt::Alignment alignmentOf(Align align) {
  switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Top: return Qt::AlignTop;
    default: return {};
  }
}

enum class Shape { Column, Row, Grid };

// Every item in column 0 with a column span of 1 makes a column; failing that, every item in row 0
// with a row span of 1 makes a row; otherwise it is a grid. An empty grid counts as a column.
// Cells (0,0),(1,0),(2,0) give Column; (0,0),(0,1) give Row; (0,0),(1,1) give Grid.
Shape shapeOf(const GridDescription& g) {
  bool column = true;
  bool row = true;
  for (const ItemDescription& item : g.items) {
    if (item.cell.column != 0 || item.cell.columnSpan != 1) column = false;
    if (item.cell.row != 0 || item.cell.rowSpan != 1) row = false;
  }
  if (column) return Shape::Column;
  return row ? Shape::Row : Shape::Grid;
}

class Builder {
 public:
  Builder(PanelWindow* window, int panel, const FaceEvents& events)
      : window_(window), panel_(panel), events_(events) {}

  // The order matters: the whole tree is built first, then links are resolved against every built
  // control, then the height fit, then the default and escape buttons.
  BuiltPanel build(const PanelDescription& d) {
    window_->setWindowTitle(text(d.title));
    if (d.resizable) window_->setResizable();
    // The root is always laid out as a column, whatever its cells say.
    fillBox(window_->rootLayout(), d.root, Shape::Column);
    // Links to ids that were never built are skipped. Every id in dimmed_ was filed by keep, so
    // at() finds it.
    for (const auto& [buddy, id] : dimsWith_) {
      auto it = built_.controls.find(id);
      if (it != built_.controls.end()) it->second->addBuddy(buddy);
    }
    for (const auto& [label, id] : mnemonicBuddies_) {
      auto it = built_.controls.find(id);
      // The label's mnemonic moves focus to the first widget of the named control.
      if (it != built_.controls.end()) label->setBuddy(it->second->part(0));
    }
    for (int id : dimmed_) built_.controls.at(id)->setDimmed(true);
    window_->fitGrowth();
    // Only a control whose first part is a push button qualifies; any other id is skipped.
    if (auto* ok = button(d.defaultControl)) {
      ok->setDefault(true);
      ok->setFocus();
    }
    if (auto* escapeButton = button(d.escapeControl)) {
      // Escape clicks the button only while it is enabled, so a dimmed button cannot be pressed
      // from the keyboard.
      auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
      QObject::connect(escape, &QShortcut::activated, escapeButton, [escapeButton]() {
        if (escapeButton->isEnabled()) escapeButton->click();
      });
    }
    return std::move(built_);
  }

 private:
  QPushButton* button(int id) const {
    auto it = built_.controls.find(id);
    return it == built_.controls.end() ? nullptr
                                       : qobject_cast<QPushButton*>(it->second->part(0));
  }

  // Widths are given in characters: 10 characters at an average of 7 pixels give 70 pixels.
  int pixels(int chars) const { return chars * window_->fontMetrics().averageCharWidth(); }

  // A titled grid is a group box; an untitled one that the code shows and
  // hides is held in a plain widget; others are bare layouts.
  QWidget* gridWidget(const GridDescription& g) {
    QWidget* holder = nullptr;
    if (!g.title.empty()) {
      holder = new QGroupBox(text(g.title), window_);
      holder->setLayout(layoutOf(g));
    } else if (g.id != 0 || g.hidden) {
      holder = new QWidget(window_);
      QLayout* inner = layoutOf(g);
      // The margins are removed so that wrapping the layout in a widget adds no space around it.
      inner->setContentsMargins(0, 0, 0, 0);
      holder->setLayout(inner);
    }
    if (holder != nullptr) {
      if (g.hidden) holder->setVisible(false);
      if (g.id != 0) built_.grids[g.id] = holder;
    }
    return holder;
  }

  QLayout* layoutOf(const GridDescription& g) {
    const Shape shape = shapeOf(g);
    QLayout* layout = nullptr;
    if (shape == Shape::Grid) {
      auto* grid = new QGridLayout;
      fillGrid(grid, g);
      layout = grid;
    } else {
      QBoxLayout* box = shape == Shape::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                            : static_cast<QBoxLayout*>(new QVBoxLayout);
      fillBox(box, g, shape);
      layout = box;
    }
    if (g.spacing >= 0) layout->setSpacing(g.spacing);
    return layout;
  }

  void fillBox(QBoxLayout* box, const GridDescription& g, Shape shape) {
    std::vector<const ItemDescription*> items;
    for (const ItemDescription& item : g.items) items.push_back(&item);
    // Items are ordered by column in a row and by row in a column. The stable sort keeps
    // description order among items with equal cells.
    std::stable_sort(items.begin(), items.end(), [shape](auto* a, auto* b) {
      return shape == Shape::Row ? a->cell.column < b->cell.column : a->cell.row < b->cell.row;
    });
    for (const ItemDescription* item : items) {
      switch (item->what) {
        case ItemDescription::What::Space:
          // A space is its width along a row and its height down a column; the other size is
          // ignored.
          box->addSpacing(shape == Shape::Row ? item->width : item->height);
          break;
        case ItemDescription::What::Stretch:
          box->addStretch(item->stretch);
          break;
        case ItemDescription::What::Grid:
          if (QWidget* holder = gridWidget(*item->grid)) {
            // A stretching holder is registered with the window, so fitGrowth lets the window grow
            // only while that part is shown.
            if (item->stretch > 0) window_->addGrowingPart(holder);
            box->addWidget(holder, item->stretch);
          } else {
            // A grid without a holder can't be hidden or tracked for growth; its layout goes
            // straight into the parent.
            box->addLayout(layoutOf(*item->grid), item->stretch);
          }
          break;
        default:
          box->addWidget(widgetOf(*item), item->stretch, alignmentOf(item->cell.align));
          break;
      }
    }
  }

  void fillGrid(QGridLayout* grid, const GridDescription& g) {
    for (const ItemDescription& item : g.items) {
      const Cell& c = item.cell;
      switch (item.what) {
        case ItemDescription::What::Space:
          grid->addItem(new QSpacerItem(item.width, item.height), c.row, c.column, c.rowSpan,
                        c.columnSpan);
          break;
        case ItemDescription::What::Stretch:
          // In a grid, a stretch item sets only its column's stretch; its row and spans are
          // ignored.
          grid->setColumnStretch(c.column, item.stretch);
          break;
        case ItemDescription::What::Grid:
          if (QWidget* holder = gridWidget(*item.grid)) {
            grid->addWidget(holder, c.row, c.column, c.rowSpan, c.columnSpan);
          } else {
            grid->addLayout(layoutOf(*item.grid), c.row, c.column, c.rowSpan, c.columnSpan);
          }
          break;
        default:
          grid->addWidget(widgetOf(item), c.row, c.column, c.rowSpan, c.columnSpan,
                          alignmentOf(c.align));
          break;
      }
    }
    // The explicit column stretches are applied last, so they override a stretch item's for the
    // same column.
    for (const auto& [column, stretch] : g.columnStretch) grid->setColumnStretch(column, stretch);
  }

  QWidget* widgetOf(const ItemDescription& item) {
    // A Part item places a further widget of a control built earlier in the walk. That control
    // must already be filed, or at() throws.
    if (item.what == ItemDescription::What::Part) {
      return built_.controls.at(item.control.id)->part(static_cast<size_t>(item.part));
    }
    const ControlDescription& c = item.control;
    QWidget* w = make(c, item.cell.align);
    if (!c.tooltip.empty()) w->setToolTip(text(c.tooltip));
    if (c.minWidthChars > 0) w->setMinimumWidth(pixels(c.minWidthChars));
    if (c.fixedWidthChars > 0) w->setFixedWidth(pixels(c.fixedWidthChars));
    if (c.hidden) w->setVisible(false);
    // Dimming and buddy links are only recorded here, and build resolves them once every control
    // exists.
    if (c.dimsWith != 0) dimsWith_.emplace_back(w, c.dimsWith);
    if (c.dimmed && c.id != 0) dimmed_.push_back(c.id);
    return w;
  }

  // Gives the control its id and keeps it; returns its first widget.
  QWidget* keep(const ControlDescription& c, std::unique_ptr<QtControl> control, QWidget* w) {
    // A control with id 0 gets the name ctrl_0 and is not kept in the map, so only its widget
    // remains.
    w->setObjectName(QStringLiteral("ctrl_%1").arg(c.id));
    control->addPart(w);
    if (c.id != 0) built_.controls[c.id] = std::move(control);
    return w;
  }

  QWidget* make(const ControlDescription& c, Align align) {
    const int id = c.id;
    // Delivers an event of this control to the window.
    const auto send = [events = events_, panel = panel_, id](int event) {
      events.onControl(panel, id, event);
    };
    switch (c.kind) {
      case ControlKind::Numeric: {
        auto* box = new QSpinBox(window_);
        box->setRange(c.min, c.max);
        box->setValue(c.value);
        box->setAlignment(Qt::AlignRight);
        if (!c.prefix.empty()) box->setPrefix(text(c.prefix));
        // A typed number takes effect when it is complete, not digit by digit.
        box->setKeyboardTracking(false);
        box->setAccelerated(true);
        // Each new value sends VAL_CHANGED and then COMMIT, as the ring and radio controls do.
        QObject::connect(box, &QSpinBox::valueChanged, box, [send](int) {
          send(EVENT_VAL_CHANGED);
          send(EVENT_COMMIT);
        });
        return keep(c, std::make_unique<NumericControl>(box), box);
      }
      case ControlKind::Ring: {
        QComboBox* box = nullptr;
        EntriesComboBox* filled = nullptr;
        // A ring described without entries is a plain box. With entries, it becomes an
        // EntriesComboBox that gets its list from the window's listEntries for this panel and id.
        if (c.entries.empty()) {
          box = new QComboBox(window_);
        } else {
          filled = new EntriesComboBox(window_, [events = events_, panel = panel_, id]() {
            return events.listEntries(panel, id);
          });
          box = filled;
        }
        for (size_t i = 0; i < c.items.size(); ++i) {
          box->addItem(text(c.items[i]), static_cast<int>(i));
        }
        box->setCurrentIndex(c.value);
        box->setMaxVisibleItems(20);
        // Writes by the code are silenced in setInt, so only the operator's
        // choices reach the callback.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [send](int) {
          send(EVENT_VAL_CHANGED);
          send(EVENT_COMMIT);
        });
        auto control = std::make_unique<RingControl>(box);
        if (filled != nullptr) filled->control = control.get();
        return keep(c, std::move(control), box);
      }
      case ControlKind::Radio: {
        auto* group = new QButtonGroup(window_);
        std::vector<QRadioButton*> buttons;
        for (size_t i = 0; i < c.items.size(); ++i) {
          auto* b = new QRadioButton(text(c.items[i]), window_);
          group->addButton(b, static_cast<int>(i));
          buttons.push_back(b);
        }
        group->button(c.value)->setChecked(true);
        auto control = std::make_unique<RadioControl>(group);
        QtControl* raw = control.get();
        // The first button is part 0 and carries ctrl_<id>; the others are parts 1 upward, named
        // ctrl_<id>_<index>. For example, the third button of control 12 is ctrl_12_2.
        keep(c, std::move(control), buttons.front());
        for (size_t i = 1; i < buttons.size(); ++i) {
          buttons[i]->setObjectName(QStringLiteral("ctrl_%1_%2").arg(id).arg(i));
          raw->addPart(buttons[i]);
        }
        QObject::connect(group, &QButtonGroup::idToggled, group, [send](int, bool checked) {
          // In an exclusive group, one change toggles two buttons. Only the newly checked one
          // reports, so each change gives one pair of events.
          if (!checked) return;
          send(EVENT_VAL_CHANGED);
          send(EVENT_COMMIT);
        });
        return buttons.front();
      }
      case ControlKind::TextEntry: {
        auto* edit = new QLineEdit(window_);
        edit->setMaxLength(c.maxLength);
        // Only printable ASCII, from space to tilde, can be typed, up to maxLength characters.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), edit));
        if (!c.placeholder.empty()) edit->setPlaceholderText(text(c.placeholder));
        // Typing sends only VAL_CHANGED, and COMMIT waits for Return. Qt emits textEdited only for
        // the operator's edits, so text set by code never reaches the callback.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [send](const QString&) { send(EVENT_VAL_CHANGED); });
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [send]() { send(EVENT_COMMIT); });
        return keep(c, std::make_unique<TextControl>(edit), edit);
      }
      case ControlKind::Button: {
        auto* b = new QPushButton(text(c.label), window_);
        // Auto-default is off, so a button does not become the default just by taking focus.
        b->setAutoDefault(false);
        if (c.warning) {
          b->setIcon(window_->style()->standardIcon(QStyle::SP_MessageBoxWarning));
          QPalette palette = b->palette();
          // The colour is set for active and inactive windows only, so a disabled button keeps the
          // style's disabled text.
          palette.setColor(QPalette::Active, QPalette::ButtonText, kWarningText);
          palette.setColor(QPalette::Inactive, QPalette::ButtonText, kWarningText);
          b->setPalette(palette);
        }
        QObject::connect(b, &QPushButton::clicked, b, [send]() { send(EVENT_COMMIT); });
        return keep(c, std::make_unique<ButtonControl>(), b);
      }
      case ControlKind::ToggleButton: {
        auto* b = new QPushButton(text(c.label), window_);
        b->setAutoDefault(false);
        b->setCheckable(true);
        QObject::connect(b, &QPushButton::toggled, b, [send](bool) { send(EVENT_COMMIT); });
        return keep(c, std::make_unique<ToggleControl>(b), b);
      }
      case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(window_);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return keep(c, std::make_unique<ProgressControl>(bar), bar);
      }
      case ControlKind::BusyBar: {
        auto* busy = new QProgressBar(window_);
        // A range of 0 to 0 makes Qt show a busy animation instead of a value. Having no value to
        // set, it is held by a ButtonControl, as buttons and icons are.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        return keep(c, std::make_unique<ButtonControl>(), busy);
      }
      case ControlKind::Indicator: {
        auto* edit = new QLineEdit(window_);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        if (c.format == IndicatorFormat::Hex32) {
          edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        return keep(c, std::make_unique<IndicatorControl>(edit, c.format), edit);
      }
      case ControlKind::TextBox: {
        auto* box = new QPlainTextEdit(window_);
        box->setReadOnly(true);
        // Long lines wrap, so that every line starts where a line starts.
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        if (c.minHeightLines > 0) {
          // Five lines at a line height of 17 pixels give a minimum of 85 pixels.
          box->setMinimumHeight(c.minHeightLines * window_->fontMetrics().height());
        }
        return keep(c, std::make_unique<TextBoxControl>(box), box);
      }
      case ControlKind::Icon: {
        auto* label = new QLabel(window_);
        label->setPixmap(
            window_->style()->standardIcon(pixmapOf(c.icon)).pixmap(kIconPixels, kIconPixels));
        // Top alignment inside the label keeps the icon at its top edge when the label is
        // stretched taller.
        if (align == Align::Top) label->setAlignment(Qt::AlignTop);
        return keep(c, std::make_unique<ButtonControl>(), label);
      }
      default: {
        auto* label = new QLabel(text(c.label), window_);
        label->setTextFormat(Qt::PlainText);
        if (c.kind != ControlKind::Label) label->setWordWrap(true);
        if (c.kind == ControlKind::Message) {
          label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        if (c.buddy != 0) mnemonicBuddies_.emplace_back(label, c.buddy);
        return keep(c, std::make_unique<LabelControl>(label), label);
      }
    }
  }

  PanelWindow* window_;
  int panel_;
  FaceEvents events_;
  BuiltPanel built_;
  // These are the deferred links, each a widget or label with the id it refers to, and the ids
  // that start dimmed; build resolves them all at the end.
  std::vector<std::pair<QWidget*, int>> dimsWith_;
  std::vector<std::pair<QLabel*, int>> mnemonicBuddies_;
  std::vector<int> dimmed_;
};

}  // namespace

BuiltPanel BuildPanelWidgets(PanelWindow* window, int panel, const PanelDescription& description,
                             const FaceEvents& events) {
  return Builder(window, panel, events).build(description);
}

// Menus and items are added in description order, and each item's action is returned under its id;
// a repeated id keeps the last action. A QPointer reads as null once its action is destroyed.
std::map<int, QPointer<QAction>> BuildMenuBarWidgets(QMenuBar* bar, int menuBar,
                                                    const MenuBarDescription& description,
                                                    const FaceEvents& events) {
  std::map<int, QPointer<QAction>> items;
  for (const MenuDescription& m : description.menus) {
    QMenu* menu = bar->addMenu(text(m.title));
    for (const MenuItemDescription& item : m.items) {
      QAction* action = menu->addAction(text(item.label));
      items[item.id] = action;
      // The bar is the connection's context, so triggers stop when the bar goes. Each trigger
      // carries the menu-bar handle and the item's id.
      QObject::connect(action, &QAction::triggered, bar,
                       [events, menuBar, id = item.id]() { events.onMenuItem(menuBar, id); });
    }
  }
  return items;
}
