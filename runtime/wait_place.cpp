/*
 * Storage for the current wait place id; 0 means no place.
 */
#include "runtime/wait_place.h"

int g_wait_place = 0;
