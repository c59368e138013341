// The viewer's start-up and its first drawing, one sequence for every program that draws a file
// as the viewer does (the viewer itself, the thumbnailer and whatever else shows the board's first
// picture) and for the tests:
//
//   StartViewer()          the start-up steps in their order: InitDisplay, the console (the
//                          platform's own), StartProgramIdentity, ResetViewState
//   DrawFirstPicture()     the board in mode 4, its screen cleared, the first drawing of the
//                          selected file (RenderImage), which settles the shown window
//   DrawAsTheDesktop()     the start-up, argument 1 selected with the format of its name's last
//                          extension (the desktop's rule, by which its MIME type chose the
//                          program) and the first drawing: the picture of the thumbnailer and
//                          the previewer
#pragma once

void StartViewer();
void DrawFirstPicture();
void DrawAsTheDesktop();
