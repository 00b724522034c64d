// The wizard's page of the install types ([Types]) as radio buttons; under
// the custom type, check boxes for the components ([Components]) with their
// sizes, and the space the choice needs. Its lParam is the Wizard.
#pragma once

#include <windows.h>

INT_PTR CALLBACK ChoiceProc(HWND page, UINT message, WPARAM wParam,
                            LPARAM lParam);
