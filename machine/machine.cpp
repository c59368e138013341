/*
 * Defines the single machine record; static storage zeroes DisplayMemory, which has no
 * initialiser.
 */
#include "machine/machine.h"

Machine TheMachine;
