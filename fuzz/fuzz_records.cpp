// Back-end replies through every record reader: a reader may refuse (ApiError), never fail otherwise.
#include "app/models/appointment.h"
#include "app/models/card_brand.h"
#include "app/models/cashier.h"
#include "app/models/cashier_check.h"
#include "app/models/cashier_details.h"
#include "app/models/cashier_entry.h"
#include "app/models/cashier_position.h"
#include "app/models/catalogue_item.h"
#include "app/models/category.h"
#include "app/models/channel.h"
#include "app/models/customer.h"
#include "app/models/financial_entry.h"
#include "app/models/item_per_professional.h"
#include "app/models/payment_method.h"
#include "app/models/product.h"
#include "app/models/professional.h"
#include "app/models/sale.h"
#include "app/models/sale_per_professional.h"
#include "app/models/schedule_block.h"
#include "app/models/service.h"
#include "app/models/supply.h"
#include "app/models/unit.h"
#include "services/api_core.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reads the reply as a bare list through the given reader, then writes each record back to JSON
// text, so toJson also meets whatever values the reader let through. An ApiError ends only this
// attempt and the next reader still gets its turn; an exception of another type escapes and stops
// the fuzzer.
template <typename Reader> void tryList(const Json& reply, Reader reader)
{
    try {
        for (const auto& record : ApiCore::readRecords([&] { return reader(ApiCore::bareList(reply)); }))
            (void)json::dump(record.toJson());
    } catch (const ApiError&) {
    }
}

// The same round trip for types read from a single object. Record appears in no parameter, so the
// caller has to name it.
template <typename Record> void tryObject(const Json& reply)
{
    try {
        const Record record = ApiCore::readRecords([&] { return Record::fromJson(ApiCore::wholeObject(reply)); });
        (void)json::dump(record.toJson());
    } catch (const ApiError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes are copied into the body, and a size of 0 gives an empty one. Status and content
    // type are fixed, so the input varies only the body.
    const ApiReply reply {200, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), "application/json"};
    Json body;
    try {
        body = reply.json();
    } catch (const ApiError&) {
        // Bytes refused as JSON never reach the readers; this counts as an ordinary run.
        return 0;
    }
    // The body is parsed once and passed by const reference, so one reader cannot alter what the
    // next one sees.
    tryList(body, appointmentsFromJsonArray);
    tryList(body, cashiersFromJsonArray);
    tryList(body, categoriesFromJsonArray);
    tryList(body, channelsFromJsonArray);
    tryList(body, cardBrandsFromJsonArray);
    tryList(body, entriesFromJsonArray);
    tryList(body, cashierEntriesFromJsonArray);
    tryList(body, catalogueItemsFromJsonArray);
    tryList(body, suppliesFromJsonArray);
    tryList(body, paymentMethodsFromJsonArray);
    tryList(body, productsFromJsonArray);
    tryList(body, professionalsFromJsonArray);
    tryList(body, salesFromJsonArray);
    tryList(body, salesPerProfessionalFromJsonArray);
    tryList(body, servicesFromJsonArray);
    tryList(body, unitsFromJsonArray);
    tryObject<CashierCheck>(body);
    tryObject<CashierPosition>(body);
    tryObject<CashierDetails>(body);
    tryObject<Customer>(body);
    tryObject<ItemPerProfessional>(body);
    try {
        (void)ApiCore::readRecords([&] { return scheduleBlocksFromJsonArray(ApiCore::bareList(body)); });
        (void)json::dump(ApiCore::readRecords([&] { return unitJsonWithoutCredentials(ApiCore::wholeObject(body)); }));
    } catch (const ApiError&) {
    }
    // Zero lets libFuzzer keep the input in its corpus, even when readers refused it.
    return 0;
}
