// The viewer's banner: the three lines at the head of the usage text and of the statistics
// report.
#pragma once

void ShowBanner();
