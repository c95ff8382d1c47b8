/*
 * Defines the one process-wide download context, starting from the struct's defaults.
 */
#include "base/context.h"

DownloadContext sg_DownloadContext;
