#pragma once

class QApplication;

// Everything the program does to the application before it builds the
// window. The program entry and the tests both call it, so what a test sees
// is what a user sees.
void prepareApplication(QApplication& application);
