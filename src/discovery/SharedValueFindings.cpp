#include "discovery/SharedValueFindings.h"

#include "system/ProtectedPlaces.h"

namespace quelmar {

void DropSharedValuesOutsideFoundFolders(RegFindingList& values, const StringList& foundFolders) {
    for (size_t i = values.Count(); i-- > 0;) {
        const RegFinding& v = values[i];
        if (!MayBeValueFinding(v.Root, v.KeyPath, v.ValueName, foundFolders)) values.Delete(i);
    }
}

}  // namespace quelmar
