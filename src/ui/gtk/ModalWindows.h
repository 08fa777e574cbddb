// Whether a modal window of the program is up, whoever opened it.
#pragma once

// Every dialog and message box of the program is a modal toolkit window
// while it is up (the toolkit's boxes, the file chooser, our dialogs), so
// the toolkit's own list of windows answers with no bookkeeping that a
// dialog could slip past.
bool AModalWindowIsOpen();
