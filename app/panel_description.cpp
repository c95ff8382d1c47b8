/*
 * Builds a panel's description as a tree of grids. Each adder appends one ItemDescription of its
 * kind to a grid's items. A nested grid is held by a shared pointer, so a reference to it survives
 * the parent's vector growing. ControlsOf walks the tree depth first and lists every control.
 */
#include "app/panel_description.h"

#include <utility>

ControlDescription& GridDescription::add(Cell cell, ControlDescription control, int stretch) {
  ItemDescription item;
  item.what = ItemDescription::What::Control;
  item.cell = cell;
  item.stretch = stretch;
  item.control = std::move(control);
  items.push_back(std::move(item));
  // The reference points into the items vector, so the next adder on this grid may invalidate it;
  // fill it in before adding more.
  return items.back().control;
}

void GridDescription::addPart(Cell cell, int radio, int part) {
  ItemDescription item;
  item.what = ItemDescription::What::Part;
  item.cell = cell;
  // A part has no control of its own; control.id holds only the id of its radio group.
  item.control.id = radio;
  item.part = part;
  items.push_back(std::move(item));
}

GridDescription& GridDescription::addGrid(Cell cell, std::string title, int stretch) {
  ItemDescription item;
  item.what = ItemDescription::What::Grid;
  item.cell = cell;
  item.stretch = stretch;
  item.grid = std::make_shared<GridDescription>();
  item.grid->title = std::move(title);
  items.push_back(std::move(item));
  // Returning through the pointer, not the item, keeps this reference valid after later adds to
  // the parent.
  return *items.back().grid;
}

void GridDescription::addSpace(Cell cell, int width, int height) {
  ItemDescription item;
  item.what = ItemDescription::What::Space;
  item.cell = cell;
  item.width = width;
  item.height = height;
  items.push_back(std::move(item));
}

void GridDescription::addStretch(Cell cell, int stretch) {
  ItemDescription item;
  item.what = ItemDescription::What::Stretch;
  item.cell = cell;
  item.stretch = stretch;
  items.push_back(std::move(item));
}

namespace {

void collect(const GridDescription& grid, std::vector<const ControlDescription*>& out) {
  for (const ItemDescription& item : grid.items) {
    if (item.what == ItemDescription::What::Control) out.push_back(&item.control);
    // Parts, spaces and stretches add nothing, and a nested grid's controls take that grid's place
    // in the order.
    if (item.what == ItemDescription::What::Grid && item.grid) collect(*item.grid, out);
  }
}

}  // namespace

std::vector<const ControlDescription*> ControlsOf(const PanelDescription& panel) {
  std::vector<const ControlDescription*> out;
  collect(panel.root, out);
  return out;
}
