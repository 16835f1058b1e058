#pragma once

#include <QString>

#include <optional>
#include <vector>

// What a receipt prints of an authorised NFC-e or CF-e-SAT. Every value is the document's text as written;
// an absent element is nullopt, an empty one "".
struct ReceiptItem {
    std::optional<QString> description; // prod/xProd
    std::optional<QString> quantity; // prod/qCom
    std::optional<QString> unitPrice; // prod/vUnCom
    std::optional<QString> discount; // prod/vDesc
    std::optional<QString> value; // CF-e prod/vItem, NFC-e prod/vProd
};

struct ReceiptPayment {
    QString name; // from the code (cMP or tPag); "" for an unknown code
    std::optional<QString> value; // vMP or vPag
};

struct ReceiptModel {
    enum class Kind { NFe, CFe };
    Kind kind = Kind::NFe;

    std::optional<QString> tradeName; // emit/xFant
    std::optional<QString> name; // emit/xNome
    std::optional<QString> cnpj; // emit/CNPJ

    std::optional<QString> street; // enderEmit/xLgr
    std::optional<QString> number; // enderEmit/nro
    std::optional<QString> complement; // enderEmit/xCpl
    std::optional<QString> neighborhood; // enderEmit/xBairro
    std::optional<QString> city; // enderEmit/xMun
    std::optional<QString> state; // enderEmit/UF
    std::optional<QString> cep; // enderEmit/CEP
    std::optional<QString> country; // enderEmit/xPais
    std::optional<QString> phone; // enderEmit/fone

    std::optional<QString> consumerCpf; // dest/CPF

    std::optional<QString> documentNumber; // ide/nNF or ide/nCFe
    std::optional<QString> dhEmi; // ide/dhEmi, with its offset
    std::optional<QString> cfeEmission; // "yyyy-MM-dd HH:mm:ss" from ide/dEmi and ide/hEmi

    std::vector<ReceiptItem> items;

    std::optional<QString> subtotal; // ICMSTot/vProd
    QString discount; // DescAcrEntr/vDescSubtot, else ICMSTot/vDesc, else "0.00"
    std::optional<QString> surcharge; // ICMSTot/vOutro
    QString amountPaid; // vCFe or ICMSTot/vNF, else "0.00"

    bool hasPaymentGroup = false; // pgto or pag
    std::vector<ReceiptPayment> payments;
    std::optional<QString> change; // vTroco

    std::optional<QString> additionalInfo; // infAdic/infCpl
    QString accessKey; // the Id attribute less "NFe" and "CFe"
    std::optional<QString> qrCode; // infNFeSupl/qrCode, or assinaturaQRCODE from its 101st character
};

// The receipt of an NFC-e (root nfeProc or NFe) or a CF-e-SAT (root CFe). Nothing for a document that is not
// well formed, has another root, declares a DOCTYPE or refers to an entity, or is longer than the cap.
std::optional<ReceiptModel> readFiscalXml(const QString& text);

// The printed name of a payment code of either layout ("01" "Dinheiro"); "" for a code not in the table.
QString paymentName(const QString& code);
