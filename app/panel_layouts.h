// The panels and menu bar of dumper.uir and Utility.uir, built as Qt widgets.
#pragma once

class PanelBuilder;
class MenuBuilder;

bool BuildMainPanel(PanelBuilder& builder);
bool BuildMainMenuBar(MenuBuilder& builder);
bool BuildErasePanel(PanelBuilder& builder);
// The switch-on prompt and the success and time-out panels of dumper.uir.
bool BuildDumperNotice(int resource, PanelBuilder& builder);
// The error panels of Utility.uir.
bool BuildUtilityPanel(int resource, PanelBuilder& builder);
