/*
 * Defines a global hook table whose hooks are null until assigned.
 */
#include "machine/machine-hooks.h"

MachineHookTable MachineHooks;
