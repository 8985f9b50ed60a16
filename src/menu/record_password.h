// The online record's password across both stores, and the reset of all saved state.
// An earlier installation kept the password in the preference store; it moves out on first read.
#pragma once

#include <string>
#include <string_view>

#include "items/envanter.h"
#include "platform/store/credential_store.h"
#include "platform/store/prefs.h"

namespace petek {

// The credential store's password; a password still in the preference store (a string under
// "kullaniciSifre") wins once: it is returned, moved into the credential store and removed from
// the preference store together with its old copies on disk.
std::string readRecordPassword(Prefs& prefs, CredentialStore& credentials);
// Stores the password in the credential store only; any old copy in the preference store goes.
bool writeRecordPassword(Prefs& prefs, CredentialStore& credentials, std::string_view password);
void clearRecordPassword(Prefs& prefs, CredentialStore& credentials);

// The reset of the settings screen: clears the preference store and the record password, then
// writes "dil" = "", "sesDurum" = 0, "IpucuMiktarim" = 10 and "acikKartlarim" = "".
void resetSavedState(Prefs& prefs, CredentialStore& credentials, Envanter& envanter);

} // namespace petek
