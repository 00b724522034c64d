// Does each disk of a set fit one floppy format? The image the disk would
// make is planned as diskimage plans it, nothing written.
#pragma once

#include <string>

#include "images/disk_set_check.h"
#include "images/fat_format.h"

// One line per DISKn folder of base: how much it leaves to spare on format,
// or, counted as a problem, what is short and by how much.
void CheckSetFitsFormat(const std::string& base, const FloppyFormat& format,
                        SetReport* report);
