#pragma once

struct lua_State;

namespace vesk {

// Makes the global table vesk, through which a script reaches the client: invia, scrivi,
// leggi, dopo, ogni, ferma, mondo and gmcp. Inside a protected call.
void openVeskTable(lua_State* state);

} // namespace vesk
