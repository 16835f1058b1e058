#pragma once

#include <chrono>

// The pauses the app makes so that the operator sees a step happen: a success card that closes itself, a list
// reloaded a moment after a change, a dialog that closes after its confirmation. Kept in one place so that the tests
// can shorten them all and wait on what follows instead of on the clock.
struct Timings {
    using ms = std::chrono::milliseconds;

    ms successCard {2000}; // success and result cards that close themselves
    ms newSupplyCard {1000}; // "NOVO INSUMO"'s success card
    ms stockAdjustmentClose {1000}; // the stock adjustment dialog after its card
    ms blockSaveClose {800}; // the schedule block form after a save
    ms entriesReload {2300}; // the register's and the day's entries after a change
    ms productsReload {3000}; // the products table after an adjustment
    ms suppliesReload {1000}; // the supplies table after an adjustment or a new supply
    ms salesListRefresh {300}; // the sales list after a sale changed
    ms newCustomerSettle {300}; // a blank customer form before it takes the focus
    ms scheduleSecond {1000}; // one second of the schedule's auto-refresh interval
};

// The app's timings; tests assign shorter ones before they build a screen.
Timings& timings();
