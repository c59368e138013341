// The header tool's entry: prints the header of one Targa file as a labelled list.
//
//   MarletMain()    the start-up steps in their order, then the run
//   ShowMarletBanner()
#pragma once

void MarletMain();
void ShowMarletBanner();
