// The panels and menu bar of dumper.uir and Utility.uir, described once for
// every face.
#pragma once

#include "app/panel_description.h"

void DescribeMainPanel(PanelDescription& panel);
void DescribeMainMenuBar(MenuBarDescription& bar);
void DescribeErasePanel(PanelDescription& panel);
// The switch-on prompt and the success, time-out and stopped panels of
// dumper.uir; false for a resource it does not hold.
bool DescribeDumperNotice(int resource, PanelDescription& panel);
// The error panels of Utility.uir; false for a resource it does not hold.
bool DescribeUtilityPanel(int resource, PanelDescription& panel);
