// ZENFA.INI: any bytes read into settings, and the settings write and read back the same.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "settings/ini_file.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Settings first = SettingsFromIni(bytes);
    PutFuzzFile("ZENFA.INI", data, size);
    if (!WriteSettings(FuzzFolder(), first).Ok) return 0;
    const Settings again = ReadSettings(FuzzFolder());
    if (again.Numerazione != first.Numerazione || again.Separatore != first.Separatore ||
        again.TestoSocieta != first.TestoSocieta || again.LogoR1 != first.LogoR1)
        std::abort();
    return 0;
}
