// A panel or menu bar described once, for any toolkit: its controls (kind,
// id, label with its mnemonic, range, items, callback name, initial state),
// and where each sits in a simple grid. A face builds real controls from it
// (Qt widgets on Linux, Win32 controls on Windows); the window's behaviour
// then reaches them only by panel handle and control id.
//
// Units: widths of controls in characters of the panel's font (its average
// character width), heights of text boxes in lines; gaps and spacing in
// pixels at 96 dots per inch.
#pragma once

#include <memory>
#include <string>
#include <vector>

enum class ControlKind {
  Numeric,       // an integer entry with arrows; value-changed and commit on each change
  Ring,          // a drop-down list; its value is the chosen entry's index, or, for
                 // one with `entries`, the chosen entry's value (the window supplies
                 // its entries: FaceEvents::listEntries as it opens, SetEntries)
  Radio,         // buttons of which one is on; its value is that one's index; each
                 // button (a part) is placed on its own
  TextEntry,     // one line of at most `maxLength` printable ASCII characters;
                 // value-changed as typed, commit on Return
  Button,        // commit when pressed
  ToggleButton,  // a button that stays in or out; value 1 or 0; commit on each press
  ProgressBar,   // 0 to 100, drawn without text
  BusyBar,       // moves while it is shown: a wait that shows as a wait
  Indicator,     // a read-only number, shown in `format`
  TextBox,       // read-only lines: each text written adds a line; reading gives all
  Label,         // one line of plain text; one with an id the code may rewrite, and
                 // it hides while its text is empty
  Text,          // fixed plain text, wrapped over lines
  Message,       // text the code writes, wrapped, selectable; hides while empty
  Icon,          // the icon of `icon`
};

enum class IndicatorFormat { Decimal, Percent, Hex32 };

// Icons by what they mean; each toolkit has its own pictures for them.
enum class IconMeaning { None, Information, Warning, Error, Success };

enum class Align { Fill, Left, Right, Top };

struct ControlDescription {
  ControlKind kind = ControlKind::Label;
  int id = 0;  // 0: a control the code never names
  // Text of a button, label or menu button; '&' marks the mnemonic letter.
  std::string label{};
  std::vector<std::string> items{};  // entries of a ring, buttons of a radio group
  int min = 0;                     // a numeric's range
  int max = 0;
  int value = 0;  // initial value: a numeric's number, a ring's or radio's index
  int maxLength = 0;
  std::string prefix{};       // shown before a numeric's number ("COM")
  std::string placeholder{};  // shown in an empty text entry
  std::string tooltip{};
  std::string callback{};  // the callback's name, bound as the resource files bind them
  std::string entries{};   // a ring: the name of the window's source of its entries
  IndicatorFormat format = IndicatorFormat::Decimal;
  IconMeaning icon = IconMeaning::None;
  int buddy = 0;     // a label: the control its mnemonic reaches
  int dimsWith = 0;  // dimmed and re-enabled with this control
  // A button that destroys what the handset holds: drawn with the toolkit's
  // warning look (a warning icon, its text in a warning colour).
  bool warning = false;
  bool dimmed = false;
  bool hidden = false;
  int minWidthChars = 0;
  int fixedWidthChars = 0;
  int minHeightLines = 0;
};

// Where an item sits in its grid.
struct Cell {
  int row = 0;
  int column = 0;
  int rowSpan = 1;
  int columnSpan = 1;
  Align align = Align::Fill;
};

struct GridDescription;

struct ItemDescription {
  enum class What {
    Control,  // `control`
    Part,     // button `part` of the radio group `control.id`
    Grid,     // `grid`, nested
    Space,    // an empty `width` x `height`
    Stretch,  // room that grows (in a single row or column)
  };
  What what = What::Control;
  Cell cell;
  ControlDescription control;
  int part = 0;
  std::shared_ptr<GridDescription> grid;
  int width = 0;
  int height = 0;
  // In a single row or column: the share of spare room this item takes.
  int stretch = 0;
};

struct GridDescription {
  int id = 0;          // a grid the code shows and hides (the fold-away log)
  std::string title;   // non-empty: a titled group box around the grid
  bool hidden = false;
  int spacing = -1;    // between items, in pixels; -1: the toolkit's own
  std::vector<ItemDescription> items;
  std::vector<std::pair<int, int>> columnStretch;  // (column, share of spare room)

  // Adders returning the item or control they made, to be filled in.
  ControlDescription& add(Cell cell, ControlDescription control, int stretch = 0);
  void addPart(Cell cell, int radio, int part);
  GridDescription& addGrid(Cell cell, std::string title = {}, int stretch = 0);
  void addSpace(Cell cell, int width, int height);
  void addStretch(Cell cell, int stretch = 1);
};

struct PanelDescription {
  std::string title;
  // A single column: the panel's items from top to bottom.
  GridDescription root;
  // The operator may make the panel larger than its layout asks (and
  // maximise it). The extra height goes to the items of the root column
  // given a `stretch` share (the log); while all of those are hidden the
  // panel grows only in width, at the height its layout asks for (hiding the
  // log gives its height back). A panel that is not resizable keeps the size
  // its layout asks for.
  bool resizable = false;
  int closeControl = 0;    // its close box presses this button while it is enabled
  int escapeControl = 0;   // Escape presses this button while it is enabled
  int defaultControl = 0;  // Return presses this button; it has the focus at first
};

struct MenuItemDescription {
  int id = 0;
  std::string label;
  std::string callback;
};

struct MenuDescription {
  std::string title;
  std::vector<MenuItemDescription> items;
};

struct MenuBarDescription {
  std::vector<MenuDescription> menus;
};

// The controls of a description, depth first in the order they were added.
std::vector<const ControlDescription*> ControlsOf(const PanelDescription& panel);
