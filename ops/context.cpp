/*
 * Defines the one process-wide download context, holding its declared defaults.
 */
#include "ops/context.h"

DownloadContext sg_DownloadContext;
