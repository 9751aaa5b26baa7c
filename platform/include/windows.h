// The handheld's programming interface as this platform offers it: include this one header.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"
#include "ce/text.h"
#include "ce/codepages.h"
#include "ce/modules.h"
#include "ce/resources.h"
#include "ce/files.h"
#include "ce/sync.h"
#include "ce/process.h"
#include "ce/system.h"
#include "ce/registry.h"
#include "ce/gdi.h"
#include "ce/user.h"
#include "ce/commctrl.h"
#include "ce/shellapi.h"
#include "ce/aygshell.h"
