/*
 * Defines the process-wide dump options, left at their declared defaults.
 */
#include "ops/dump_options.h"

DumpOptions sg_DumpOptions;
