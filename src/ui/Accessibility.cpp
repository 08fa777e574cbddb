#include "ui/Accessibility.h"

#include <dlfcn.h>

namespace
{
// The toolkit's accessibility calls, from the libraries the toolkit itself
// loaded: the build has the GUI toolkit's runtime, not its headers, and a
// missing library (a desktop without accessibility) must cost nothing.
using GetAccessibleFn = void* (*)(void*);
using SetNameFn = void (*)(void*, const char*);

struct AccessibilityCalls
{
    GetAccessibleFn getAccessible = reinterpret_cast<GetAccessibleFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
    SetNameFn setName = reinterpret_cast<SetNameFn>(dlsym(RTLD_DEFAULT, "atk_object_set_name"));
    SetNameFn setDescription = reinterpret_cast<SetNameFn>(dlsym(RTLD_DEFAULT, "atk_object_set_description"));
};

const AccessibilityCalls& Calls()
{
    static const AccessibilityCalls calls;
    return calls;
}
} // namespace

void SetAccessibleName(wxWindow* window, const wxString& name)
{
    const AccessibilityCalls& calls = Calls();
    if (!window || !window->GetHandle() || !calls.getAccessible || !calls.setName)
        return;
    if (void* accessible = calls.getAccessible(window->GetHandle()))
        calls.setName(accessible, name.utf8_str());
}

void SetAccessibleDescription(wxWindow* window, const wxString& text)
{
    const AccessibilityCalls& calls = Calls();
    if (!window || !window->GetHandle() || !calls.getAccessible || !calls.setDescription)
        return;
    if (void* accessible = calls.getAccessible(window->GetHandle()))
        calls.setDescription(accessible, text.utf8_str());
}
