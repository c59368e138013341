// The two requests a command line can make besides naming a file.
//
//   AsksForUsage()     the single argument --help or -h: the usage text, as with no argument
//   AsksForVersion()   the single argument --version or -V: the banner
//
// Every other argument, and these beside another, is a file name as before.
#pragma once

bool AsksForUsage();
bool AsksForVersion();
