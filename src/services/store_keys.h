#pragma once

#include <QLatin1StringView>

// Keys of the local store, written once. The sign-in operations write the session keys; the feature keys
// belong to the screens named beside them.
namespace StoreKey {
// Kept in the platform's protected storage, never in the store file.
inline constexpr QLatin1StringView authToken {"authToken"};

// Session (sign-in, unit change, operator switch).
inline constexpr QLatin1StringView userId {"userId"};
inline constexpr QLatin1StringView unitId {"unitId"};
inline constexpr QLatin1StringView units {"units"};
inline constexpr QLatin1StringView unit {"unit"};
inline constexpr QLatin1StringView operatorId {"operatorId"};
inline constexpr QLatin1StringView operatorName {"operatorName"};
inline constexpr QLatin1StringView operatorPhoto {"operatorPhoto"};
inline constexpr QLatin1StringView professionals {"professionals"};
inline constexpr QLatin1StringView accesses {"accesses"};
inline constexpr QLatin1StringView primaryColor {"primaryColor"};
inline constexpr QLatin1StringView secondaryColor {"secondaryColor"};
inline constexpr QLatin1StringView saleCategoryId {"saleCategoryID"};
inline constexpr QLatin1StringView pickupId {"pickupID"};
inline constexpr QLatin1StringView complementId {"complementID"};

// Feature keys.
inline constexpr QLatin1StringView cashierId {"cashierID"}; // the open register, -1 when none
inline constexpr QLatin1StringView lastSaleId {"idXML"}; // the last posted sale
// The sale on its way to the back-end, until its outcome is known (app/controllers/pending_sale); removed on sign-out.
inline constexpr QLatin1StringView pendingSale {"pending_sale"};
inline constexpr QLatin1StringView salesSourceTabId {"sales_source_tab_id"}; // the tab the counter's sale closes
inline constexpr QLatin1StringView scheduleRefreshSeconds {"schedule_refresh_interval_seconds"};
} // namespace StoreKey
