/*
 * Reads a fiscal document in a single streaming pass and fills a ReceiptModel. A stack of the open
 * elements' names tells where the reader is; text is gathered as it arrives and stored when its
 * element closes, according to its place below infNFe or infCFe. Items and payments are created
 * when their element opens, so the fields inside them go to the last entry. Values that depend on
 * more than one element, such as the discount, the amount paid and the QR code, wait in local
 * variables and are settled after the loop.
 */
#include "platform/printing/fiscal_xml.h"

#include "platform/printing/receipt_rules.h"

#include <QXmlStreamReader>

#include <initializer_list>

namespace {

using Path = std::vector<QString>;

// Whether the elements of `path` from `from` on are exactly `names`.
bool at(const Path& path, size_t from, std::initializer_list<const char*> names)
{
    // The first test also keeps the unsigned subtraction from wrapping when `from` lies beyond the
    // end.
    if (from > path.size() || path.size() - from != names.size())
        return false;
    size_t i = from;
    for (const char* name : names) {
        if (path[i++] != QLatin1String(name))
            return false;
    }
    return true;
}

// Accepts only ASCII 0 to 9, unlike QChar::isDigit, which also takes the digits of other scripts.
bool isDigits(const QString& text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The text fields of an element directly under a parent, by local name.
struct Field {
    const char* name;
    // Points into the model or at a local of readFiscalXml, and is used only during the assign()
    // call.
    std::optional<QString>* target;
};

// Stores the text in the field whose name matches; an unlisted name is ignored. An element that
// occurs twice overwrites the earlier value, so the last one stays.
bool assign(const QString& name, const QString& text, std::initializer_list<Field> fields)
{
    for (const Field& field : fields) {
        if (name == QLatin1String(field.name)) {
            *field.target = text;
            return true;
        }
    }
    return false;
}

} // namespace

// The code must match exactly, so "1" is not "01" and gives "". The names go through fromUtf8
// because some of them have accents.
QString paymentName(const QString& code)
{
    static const std::pair<const char*, const char*> table[] = {
        {"01", "Dinheiro"},
        {"02", "Cheque"},
        {"03", "Cartao de Credito"},
        {"04", "Cartao de Debito"},
        {"05", "Credito Loja"},
        {"10", "Vale Alimentacao"},
        {"11", "Vale Refeicao"},
        {"12", "Vale Presente"},
        {"13", "Vale Combustivel"},
        {"14", "Duplicata Mercantil"},
        {"15", "Boleto Bancario"},
        {"16", "Depósito Bancário"},
        {"17", "PIX"},
        {"18", "Transferência bancária, Carteira Digital"},
        {"19", "Cashback, Cartão Fidelidade"},
        {"90", "Sem Pagamento"},
        {"99", "Outros"},
    };
    for (const auto& [key, name] : table) {
        if (code == QLatin1String(key))
            return QString::fromUtf8(name);
    }
    return QString();
}

std::optional<ReceiptModel> readFiscalXml(const QString& text)
{
    // Checked before parsing, so an oversized text costs no work; the size counts UTF-16 units.
    if (text.size() > ReceiptRules::fiscalXmlMaxChars)
        return std::nullopt;

    ReceiptModel model;
    // Candidates for values that can be chosen only at the end, when it is known which of them the
    // document had.
    std::optional<QString> icmsDiscount, subtotalDiscount, vNF, vCFe, dEmi, hEmi, signatureQr, nfceQr;
    // Runs parallel to model.payments: both grow together, so index i is the same payment in each.
    // The model has no place for the code, only for the name found from it.
    std::vector<std::optional<QString>> paymentCodes;

    // No entity resolver is set, so nothing outside the text is ever read; a DTD is refused outright.
    QXmlStreamReader xml(text);
    // Local names of the open elements, root first.
    Path path;
    size_t docStart = 0; // first element below infNFe or infCFe; 0 while outside it
    // Text since the last tag, cleared at each start and end tag. It is therefore complete only
    // for an element without children, which is the kind of element read here.
    QString chars;

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        // Predefined entities such as the ampersand arrive as ordinary characters; this token
        // stands for one the reader could not resolve.
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            // The local name, so a namespace prefix makes no difference to the path.
            const QString name = xml.name().toString();
            // An empty path means the root element, which alone decides the kind and whether the
            // document is accepted.
            if (path.empty()) {
                if (name == QLatin1String("CFe"))
                    model.kind = ReceiptModel::Kind::CFe;
                else if (name != QLatin1String("NFe") && name != QLatin1String("nfeProc"))
                    return std::nullopt;
            }
            path.push_back(name);
            chars.clear();
            if (docStart == 0
                && (at(path, 0, {"nfeProc", "NFe", "infNFe"}) || at(path, 0, {"NFe", "infNFe"})
                    || at(path, 0, {"CFe", "infCFe"}))) {
                // Set to the depth of infNFe or infCFe, which is also the index in `path` of the
                // element directly below it: 3 under nfeProc, 2 when NFe or CFe is the root.
                docStart = path.size();
                model.accessKey = xml.attributes().value(QLatin1String("Id")).toString();
                model.accessKey.remove(QLatin1String("NFe")).remove(QLatin1String("CFe"));
            } else if (docStart != 0) {
                // Entries are added at the start tag, so even an empty det or detPag counts as
                // one, and the end tags inside it have an entry to fill.
                if (at(path, docStart, {"det"})) {
                    model.items.emplace_back();
                } else if (at(path, docStart, {"pag"}) || at(path, docStart, {"pgto"})) {
                    // Set for the group itself, so a payment group without a single payment can be
                    // told from no group at all.
                    model.hasPaymentGroup = true;
                } else if (at(path, docStart, {"pag", "detPag"}) || at(path, docStart, {"pgto", "MP"})) {
                    model.payments.emplace_back();
                    paymentCodes.emplace_back();
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Appended, because the reader may deliver one element's text in several pieces, for
            // example around a CDATA section.
            chars += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            // A reference into `path`, so the pop_back must stay at the end of this case. The path
            // cannot be empty here, as the reader reports an end tag only for an element that was
            // opened.
            const QString& name = path.back();
            const size_t depth = path.size();
            if (docStart != 0 && depth > docStart) {
                const QString& group = path[docStart];
                // For nfeProc/NFe/infNFe/ide/nNF the depth is 5 and docStart is 3, so `below` is 2
                // and `group` is "ide". At `below` 3 the parent, path[depth - 2], is compared as
                // well, because the same name can occur under different parents.
                const size_t below = depth - docStart; // elements below the document, this one included
                if (below == 2 && group == QLatin1String("ide")) {
                    assign(name, chars,
                        {{"nNF", &model.documentNumber}, {"nCFe", &model.documentNumber}, {"dhEmi", &model.dhEmi},
                            {"dEmi", &dEmi}, {"hEmi", &hEmi}, {"assinaturaQRCODE", &signatureQr}});
                } else if (below == 2 && group == QLatin1String("emit")) {
                    assign(name, chars, {{"xFant", &model.tradeName}, {"xNome", &model.name}, {"CNPJ", &model.cnpj}});
                } else if (below == 3 && group == QLatin1String("emit")
                    && path[depth - 2] == QLatin1String("enderEmit")) {
                    assign(name, chars,
                        {{"xLgr", &model.street}, {"nro", &model.number}, {"xCpl", &model.complement},
                            {"xBairro", &model.neighborhood}, {"xMun", &model.city}, {"UF", &model.state},
                            {"CEP", &model.cep}, {"xPais", &model.country}, {"fone", &model.phone}});
                } else if (below == 2 && group == QLatin1String("dest")) {
                    assign(name, chars, {{"CPF", &model.consumerCpf}});
                } else if (below == 3 && group == QLatin1String("det") && path[depth - 2] == QLatin1String("prod")
                    && !model.items.empty()) {
                    ReceiptItem& item = model.items.back();
                    // The two layouts differ only in the element that holds the item's value; in a
                    // CF-e a vProd inside the item is passed over.
                    if (model.kind == ReceiptModel::Kind::CFe) {
                        assign(name, chars,
                            {{"xProd", &item.description}, {"qCom", &item.quantity}, {"vUnCom", &item.unitPrice},
                                {"vDesc", &item.discount}, {"vItem", &item.value}});
                    } else {
                        assign(name, chars,
                            {{"xProd", &item.description}, {"qCom", &item.quantity}, {"vUnCom", &item.unitPrice},
                                {"vDesc", &item.discount}, {"vProd", &item.value}});
                    }
                } else if (below == 3 && group == QLatin1String("total")
                    && path[depth - 2] == QLatin1String("ICMSTot")) {
                    // vDesc and vNF go to locals, since the discount and the amount paid have
                    // other possible sources in a CF-e.
                    assign(name, chars,
                        {{"vProd", &model.subtotal}, {"vDesc", &icmsDiscount}, {"vOutro", &model.surcharge},
                            {"vNF", &vNF}});
                } else if (below == 2 && group == QLatin1String("total")) {
                    assign(name, chars, {{"vCFe", &vCFe}});
                } else if (at(path, docStart, {"total", "DescAcrEntr", "vDescSubtot"})) {
                    subtotalDiscount = chars;
                } else if (below == 2 && (group == QLatin1String("pag") || group == QLatin1String("pgto"))) {
                    assign(name, chars, {{"vTroco", &model.change}});
                } else if (below == 3 && !model.payments.empty()
                    && (at(path, docStart, {"pag", "detPag", "tPag"}) || at(path, docStart, {"pag", "detPag", "vPag"})
                        || at(path, docStart, {"pgto", "MP", "cMP"}) || at(path, docStart, {"pgto", "MP", "vMP"}))) {
                    // Only tPag, vPag, cMP and vMP get this far, so the first letter is enough to
                    // tell a value from a code.
                    if (name.startsWith(QLatin1Char('v')))
                        model.payments.back().value = chars;
                    else
                        paymentCodes.back() = chars;
                } else if (at(path, docStart, {"infAdic", "infCpl"})) {
                    model.additionalInfo = chars;
                }
            } else if (at(path, 0, {"nfeProc", "NFe", "infNFeSupl", "qrCode"})
                || at(path, 0, {"NFe", "infNFeSupl", "qrCode"})) {
                // infNFeSupl lies beside infNFe, not inside it, so this path is matched from the
                // root while docStart is 0.
                nfceQr = chars;
            }
            // Leaving infNFe or infCFe ends the document part, so elements that follow it are not
            // taken for its groups.
            if (depth == docStart)
                docStart = 0;
            path.pop_back();
            chars.clear();
            break;
        }
        default:
            break;
        }
    }
    // A text cut off halfway ends in a reader error, so a partly filled model is never returned.
    if (xml.hasError() || path.size() != 0)
        return std::nullopt;

    const bool cfe = model.kind == ReceiptModel::Kind::CFe;
    // Only a CF-e uses the subtotal discount, and it then replaces the ICMSTot one instead of
    // adding to it. The "0.00" stands in for an absent element only: an empty vDesc stays "".
    if (cfe && subtotalDiscount)
        model.discount = *subtotalDiscount;
    else
        model.discount = icmsDiscount.value_or(QStringLiteral("0.00"));
    model.amountPaid = (cfe ? vCFe : vNF).value_or(QStringLiteral("0.00"));
    // Both parts must have the exact length and only digits, otherwise cfeEmission stays nullopt.
    // An hEmi of 093005 is written as 09:30:05.
    if (cfe && dEmi && hEmi && isDigits(*dEmi, 8) && isDigits(*hEmi, 6)) {
        model.cfeEmission = dEmi->mid(0, 4) + QLatin1Char('-') + dEmi->mid(4, 2) + QLatin1Char('-') + dEmi->mid(6, 2)
            + QLatin1Char(' ') + hEmi->mid(0, 2) + QLatin1Char(':') + hEmi->mid(2, 2) + QLatin1Char(':')
            + hEmi->mid(4, 2);
    }
    if (cfe) {
        // A signature text of 100 characters or fewer gives an empty qrCode, while a missing
        // element leaves nullopt.
        if (signatureQr)
            model.qrCode = signatureQr->mid(100);
    } else {
        model.qrCode = nfceQr;
    }
    // Done last because a payment's code arrives after its entry was created. A payment without a
    // code gets the name "", the same as an unknown code.
    for (size_t i = 0; i < model.payments.size(); ++i)
        model.payments[i].name = paymentName(paymentCodes[i].value_or(QString()));
    return model;
}
