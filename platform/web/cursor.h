#pragma once
// The mouse pointer over the page's canvas.

void hidePointer();
void showPointer();
