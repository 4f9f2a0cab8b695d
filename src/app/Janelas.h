#pragma once

class TfrmPrincipal;

// Plugs the function windows into their menu entries; one line per window.
void registrarJanelas(TfrmPrincipal &principal);
