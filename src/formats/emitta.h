// emitta: the subsystems and modules as "$INSTANCE" lines in DIR/tmp1, every tuple as three
// name numbers in DIR/tmp2 (DIR empty: the current directory).
#pragma once
#include <string>

#include "factbase/variables.h"

struct Core;

void emitta(Core& vx, const Set& subsystems, const Set& modules, const std::string& dir);
