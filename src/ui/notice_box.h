// The notice box shown at the start of an interactive run.
#pragma once

// Draws the notice box on rows 15-24 with the program's notice text.
// Keeps the caller's output attribute; does not wait.
void DrawNoticeBox();
