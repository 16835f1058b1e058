#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Small authorised documents and the receipts they must print, written out by hand.
namespace ReceiptFixtures {

// The moment the fixtures' receipts are printed: "Data: 10/05/2024 15:00:05".
inline QDateTime printedAt() { return QDateTime(QDate(2024, 5, 10), QTime(15, 0, 5)); }

// Bytes from hex pairs; "XX*N" repeats a byte N times and "#" comments to the end of the line.
QByteArray fromCommentedHex(const char* text);

// One item, in the NFC-e namespace, its QR code in CDATA, paid by PIX.
inline const char* nfceXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
 <NFe xmlns="http://www.portalfiscal.inf.br/nfe">
  <infNFe Id="NFe35240512345678000190650010000001231000001234" versao="4.00">
   <ide><cUF>35</cUF><mod>65</mod><nNF>123</nNF><dhEmi>2024-05-10T14:30:00-03:00</dhEmi></ide>
   <emit><CNPJ>12345678000190</CNPJ><xNome>Brisa Salao Ltda</xNome><xFant>Brisa</xFant>
    <enderEmit><xLgr>Rua A</xLgr><nro>10</nro><xBairro>Centro</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun>
     <UF>SP</UF><CEP>13010000</CEP><cPais>1058</cPais><xPais>Brasil</xPais></enderEmit>
   </emit>
   <det nItem="1">
    <prod><cProd>7</cProd><xProd>Shampoo</xProd><qCom>2.0000</qCom><vUnCom>12.50</vUnCom><vProd>25.00</vProd></prod>
    <imposto><ICMS><ICMSSN102><vDesc>9.99</vDesc></ICMSSN102></ICMS></imposto>
   </det>
   <total><ICMSTot><vProd>25.00</vProd><vDesc>0.00</vDesc><vOutro>0.00</vOutro><vNF>25.00</vNF></ICMSTot></total>
   <pag><detPag><tPag>17</tPag><vPag>25.00</vPag></detPag></pag>
  </infNFe>
  <infNFeSupl><qrCode><![CDATA[https://q.example/?p=1|2]]></qrCode></infNFeSupl>
 </NFe>
 <protNFe versao="4.00"><infProt><nProt>135240000000001</nProt></infProt></protNFe>
</nfeProc>
)";

inline const char* nfceReceipt = R"(
1B 61 31                                  # ESC a 1
1B 24 00 00  1B 61 31  1B 45 01  1C 2E    # position 0, centre, bold, FS .
42 72 69 73 61  0A                        # "Brisa"
1B 24 00 00  1B 45 00  1C 2E              # normal
43 4E 50 4A 3A 20 31 32 2E 33 34 35 2E 36 37 38 2F 30 30 30 31 2D 39 30  0A   # "CNPJ: 12.345.678/0001-90"
1B 24 00 00  1C 2E  52 75 61 20 41 2C 20 31 30  0A                           # "Rua A, 10"
1B 24 00 00  1C 2E  43 65 6E 74 72 6F 20 2D 20 43 61 6D 70 69 6E 61 73 2F 53 50  0A   # "Centro - Campinas/SP"
1B 24 00 00  1C 2E                        # "CEP: 13010-000  -  Brasil"
43 45 50 3A 20 31 33 30 31 30 2D 30 30 30 20 20 2D 20 20 42 72 61 73 69 6C  0A
1B 61 30                                  # ESC a 0
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A   # rule
1B 61 31                                  # ESC a 1
1B 24 00 00  1B 61 31  1B 45 01  1C 2E    # "Nota Fiscal Eletronica - NFC-E " bold
4E 6F 74 61 20 46 69 73 63 61 6C 20 45 6C 65 74 72 6F 6E 69 63 61 20 2D 20 4E 46 43 2D 45 20  0A
1B 61 30                                  # ESC a 0
1B 24 00 00  1B 61 30  1B 45 00  1C 2E    # "CPF/CNPJ do consumidor: Não informado"
43 50 46 2F 43 4E 50 4A 20 64 6F 20 63 6F 6E 73 75 6D 69 64 6F 72 3A 20 4E E3 6F 20 69 6E 66 6F 72 6D 61 64 6F  0A
1B 24 00 00  1C 2E                        # "Data de emissão: 10/05/2024 14:30:00" (its own offset, -03:00)
44 61 74 61 20 64 65 20 65 6D 69 73 73 E3 6F 3A 20 31 30 2F 30 35 2F 32 30 32 34 20 31 34 3A 33 30 3A 30 30  0A
1B 24 00 00  1C 2E  2D*48  0A             # rule
1B 24 00 00  1C 2E  4E 6F 74 61 3A 20 31 32 33  0A   # "Nota: 123"
1B 24 00 00  1C 2E                        # "Data: 10/05/2024 15:00:05"
44 61 74 61 3A 20 31 30 2F 30 35 2F 32 30 32 34 20 31 35 3A 30 30 3A 30 35  0A
1B 24 00 00  1C 2E  2D*48  0A             # rule
# header row, bold
1B 24 00 00  1B 45 01  1C 2E  44 45 53 43 52 49 43 41 4F   # DESCRICAO at 0
1B 24 8E 00  1B 61 31  1C 2E  51 54 44                     # QTD centred: (138.5 + 145.125) / 2 = 141.8 -> 142
1B 24 E5 00  1C 2E  56 4C 55 4E                            # VLUN: (185 + 273) / 2 = 229
1B 24 59 01  1C 2E  44 45 53 43                            # DESC: (324.5 + 366) / 2 = 345.25 -> 345
1B 24 EE 01  1B 61 32  1C 2E  56 4C 54 4F 54  0A           # VLTOT right: 557 - 5 - 58.125 = 493.9 -> 494
# the item: the value under VLTOT is vProd
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  53 68 61 6D 70 6F 6F   # "Shampoo"
1B 24 99 00  1B 61 31  1C 2E  32                           # "2": (138.5 + 168.375) / 2 = 153.4 -> 153
1B 24 CE 00  1C 2E  52 24 20 31 32 2C 35 30                # "R$ 12,50": (185 + 226.5) / 2 = 205.75 -> 206
1B 24 48 01  1C 2E  52 24 20 30 30 2C 30                   # "R$ 00,0" (7 of "R$ 00,00"): 327.8 -> 328
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 35 2C 30 30  0A  # "R$ 25,00": 552 - 93 = 459
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A   # rule
1B 24 00 00  1C 2E  51 54 44 20 44 45 20 49 54 45 4E 53    # "QTD DE ITENS"
1B 24 1C 02  1B 61 32  1C 2E  31  0A                       # "1": 552 - 11.625 = 540.4 -> 540
1B 24 00 00  1B 61 30  1B 45 01  1C 2E  53 55 42 54 4F 54 41 4C   # "SUBTOTAL" bold
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 35 2C 30 30  0A  # "R$ 25,00"
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  44 45 53 43 4F 4E 54 4F   # "DESCONTO"
1B 24 D7 01  1B 61 32  1C 2E  52 24 20 30 2C 30 30  0A     # "R$ 0,00": 552 - 81.375 = 470.6 -> 471
1B 24 00 00  1B 61 30  1B 45 01  1C 2E  54 4F 54 41 4C     # "TOTAL" bold (no ACRESCIMO for "0.00", no TROCO)
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 35 2C 30 30  0A  # "R$ 25,00"
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  2D*48  0A          # rule
1B 24 00 00  1B 45 01  1C 2E  46 4F 52 4D 41 53 20 44 45 20 50 41 47 41 4D 45 4E 54 4F   # "FORMAS DE PAGAMENTO"
1B 24 B4 01  1B 61 32  1C 2E  56 41 4C 4F 52 20 50 41 47 4F  0A   # "VALOR PAGO": 552 - 116.25 = 435.75 -> 436
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  50 49 58           # "PIX"
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 35 2C 30 30  0A  # "R$ 25,00"
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A   # rule
1B 61 31                                  # ESC a 1
1B 24 00 00  1B 61 31  1C 2E              # "Consulte a autenticidade desta nota fiscal via QR Code"
43 6F 6E 73 75 6C 74 65 20 61 20 61 75 74 65 6E 74 69 63 69 64 61 64 65 20 64 65 73 74 61 20
6E 6F 74 61 20 66 69 73 63 61 6C 20 76 69 61 20 51 52 20 43 6F 64 65  0A
1B 24 00 00  1C 2E                        # "CHAVE DE ACESSO DA NOTA FISCAL"
43 48 41 56 45 20 44 45 20 41 43 45 53 53 4F 20 44 41 20 4E 4F 54 41 20 46 49 53 43 41 4C  0A
1B 24 00 00  1B 45 01  1C 2E              # the key in groups of four, bold
33 35 32 34 20 30 35 31 32 20 33 34 35 36 20 37 38 30 30 20 30 31 39 30 20 36 35 30 30 20
31 30 30 30 20 30 30 30 31 20 32 33 31 30 20 30 30 30 30 20 31 32 33 34  0A
1B 61 31                                  # ESC a 1
1B 45 00  1C 2E                           # QR code: centred (already), not bold
1D 28 6B 03 00 31 43 04                   # module size 4
1D 28 6B 03 00 31 45 30                   # error correction L
1D 28 6B 1B 00 31 50 30                   # store 24 bytes: pL = 27
68 74 74 70 73 3A 2F 2F 71 2E 65 78 61 6D 70 6C 65 2F 3F 70 3D 31 7C 32   # "https://q.example/?p=1|2"
1D 28 6B 03 00 31 52 30
1D 28 6B 03 00 31 51 30                   # print
1B 61 30                                  # ESC a 0 (no infCpl)
0A*5  1D 56 30                            # cut
1B 40                                     # reset
)";

// A CF-e-SAT: no trade name, a complement, a consumer, a discount, change and additional information.
inline const char* cfeXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<CFe>
 <infCFe Id="CFe35240512345678000190590001234560000011234567" versao="0.07">
  <ide><cUF>35</cUF><nCFe>000011</nCFe><dEmi>20240510</dEmi><hEmi>093005</hEmi>
   <assinaturaQRCODE>0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789SIGQR</assinaturaQRCODE>
  </ide>
  <emit><CNPJ>12345678000190</CNPJ><xNome>Barbearia Sul</xNome>
   <enderEmit><xLgr>Av B</xLgr><nro>5</nro><xCpl>Sala 2</xCpl><xBairro>Sul</xBairro><xMun>Santos</xMun><CEP>11010-000</CEP></enderEmit>
  </emit>
  <dest><CPF>12345678909</CPF></dest>
  <det nItem="1">
   <prod><xProd>Pomada Modeladora</xProd><qCom>1.5000</qCom><vUnCom>20.00</vUnCom><vProd>30.00</vProd><vDesc>1.00</vDesc><vItem>29.00</vItem></prod>
  </det>
  <total><ICMSTot><vProd>30.00</vProd><vDesc>0.50</vDesc><vOutro>0.00</vOutro></ICMSTot><vCFe>29.00</vCFe>
   <DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr></total>
  <pgto><MP><cMP>01</cMP><vMP>50.00</vMP></MP><vTroco>21.00</vTroco></pgto>
  <infAdic><infCpl>Obrigado</infCpl></infAdic>
 </infCFe>
</CFe>
)";

inline const char* cfeReceipt = R"(
1B 61 31
1B 24 00 00  1B 61 31  1B 45 01  1C 2E    # xNome, there being no xFant
42 61 72 62 65 61 72 69 61 20 53 75 6C  0A   # "Barbearia Sul"
1B 24 00 00  1B 45 00  1C 2E
43 4E 50 4A 3A 20 31 32 2E 33 34 35 2E 36 37 38 2F 30 30 30 31 2D 39 30  0A   # "CNPJ: 12.345.678/0001-90"
1B 24 00 00  1C 2E  41 76 20 42 2C 20 35 20 2D 20 53 61 6C 61 20 32  0A   # "Av B, 5 - Sala 2"
1B 24 00 00  1C 2E  53 75 6C 20 2D 20 53 61 6E 74 6F 73 2F  0A           # "Sul - Santos/" (no UF)
1B 24 00 00  1C 2E  43 45 50 3A 20 31 31 30 31 30 2D 30 30 30 20 20 2D 20 20  0A   # "CEP: 11010-000  -  " (no xPais)
1B 61 30
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A   # rule
1B 61 31
1B 24 00 00  1B 61 31  1B 45 01  1C 2E    # "Nota Fiscal Eletronica - SAT "
4E 6F 74 61 20 46 69 73 63 61 6C 20 45 6C 65 74 72 6F 6E 69 63 61 20 2D 20 53 41 54 20  0A
1B 61 30
1B 24 00 00  1B 61 30  1B 45 00  1C 2E    # "CPF/CNPJ do consumidor: 12345678909"
43 50 46 2F 43 4E 50 4A 20 64 6F 20 63 6F 6E 73 75 6D 69 64 6F 72 3A 20 31 32 33 34 35 36 37 38 39 30 39  0A
1B 24 00 00  1C 2E                        # "Data de emissão: 10/05/2024 09:30:05" from dEmi and hEmi
44 61 74 61 20 64 65 20 65 6D 69 73 73 E3 6F 3A 20 31 30 2F 30 35 2F 32 30 32 34 20 30 39 3A 33 30 3A 30 35  0A
1B 24 00 00  1C 2E  2D*48  0A
1B 24 00 00  1C 2E  4E 6F 74 61 3A 20 30 30 30 30 31 31  0A   # "Nota: 000011"
1B 24 00 00  1C 2E
44 61 74 61 3A 20 31 30 2F 30 35 2F 32 30 32 34 20 31 35 3A 30 30 3A 30 35  0A   # "Data: 10/05/2024 15:00:05"
1B 24 00 00  1C 2E  2D*48  0A
1B 24 00 00  1B 45 01  1C 2E  44 45 53 43 52 49 43 41 4F
1B 24 8E 00  1B 61 31  1C 2E  51 54 44
1B 24 E5 00  1C 2E  56 4C 55 4E
1B 24 59 01  1C 2E  44 45 53 43
1B 24 EE 01  1B 61 32  1C 2E  56 4C 54 4F 54  0A
# the item: description cut to 11, the value under VLTOT is vItem
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  50 6F 6D 61 64 61 20 4D 6F 64 65   # "Pomada Mode"
1B 24 8E 00  1B 61 31  1C 2E  31 2E 35                     # "1.5": 141.8 -> 142
1B 24 CE 00  1C 2E  52 24 20 32 30 2C 30 30                # "R$ 20,00"
1B 24 48 01  1C 2E  52 24 20 31 2C 30 30                   # "R$ 1,00": 327.8 -> 328
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 39 2C 30 30  0A  # "R$ 29,00"
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A
1B 24 00 00  1C 2E  51 54 44 20 44 45 20 49 54 45 4E 53
1B 24 1C 02  1B 61 32  1C 2E  31  0A
1B 24 00 00  1B 61 30  1B 45 01  1C 2E  53 55 42 54 4F 54 41 4C
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 33 30 2C 30 30  0A  # "R$ 30,00"
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  44 45 53 43 4F 4E 54 4F
1B 24 D7 01  1B 61 32  1C 2E  52 24 20 31 2C 30 30  0A     # "R$ 1,00": vDescSubtot, not ICMSTot's vDesc
1B 24 00 00  1B 61 30  1C 2E  54 52 4F 43 4F               # "TROCO"
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 31 2C 30 30  0A  # "R$ 21,00"
1B 24 00 00  1B 61 30  1B 45 01  1C 2E  54 4F 54 41 4C
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 32 39 2C 30 30  0A  # "R$ 29,00": vCFe
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  2D*48  0A
1B 24 00 00  1B 45 01  1C 2E  46 4F 52 4D 41 53 20 44 45 20 50 41 47 41 4D 45 4E 54 4F
1B 24 B4 01  1B 61 32  1C 2E  56 41 4C 4F 52 20 50 41 47 4F  0A
1B 24 00 00  1B 61 30  1B 45 00  1C 2E  44 69 6E 68 65 69 72 6F   # "Dinheiro"
1B 24 CB 01  1B 61 32  1C 2E  52 24 20 35 30 2C 30 30  0A  # "R$ 50,00"
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A
1B 61 31
1B 24 00 00  1B 61 31  1C 2E
43 6F 6E 73 75 6C 74 65 20 61 20 61 75 74 65 6E 74 69 63 69 64 61 64 65 20 64 65 73 74 61 20
6E 6F 74 61 20 66 69 73 63 61 6C 20 76 69 61 20 51 52 20 43 6F 64 65  0A
1B 24 00 00  1C 2E
43 48 41 56 45 20 44 45 20 41 43 45 53 53 4F 20 44 41 20 4E 4F 54 41 20 46 49 53 43 41 4C  0A
1B 24 00 00  1B 45 01  1C 2E              # "3524 0512 3456 7800 0190 5900 0123 4560 0000 1123 4567"
33 35 32 34 20 30 35 31 32 20 33 34 35 36 20 37 38 30 30 20 30 31 39 30 20 35 39 30 30 20
30 31 32 33 20 34 35 36 30 20 30 30 30 30 20 31 31 32 33 20 34 35 36 37  0A
1B 61 31
1B 45 00  1C 2E
1D 28 6B 03 00 31 43 04
1D 28 6B 03 00 31 45 30
1D 28 6B 08 00 31 50 30  53 49 47 51 52   # "SIGQR": assinaturaQRCODE from its 101st character
1D 28 6B 03 00 31 52 30
1D 28 6B 03 00 31 51 30
1B 61 30
1B 24 00 00  1B 61 30  1C 2E  2D*48  0A   # rule before infCpl
1B 24 00 00  1B 61 31  1C 2E  4F 62 72 69 67 61 64 6F  0A   # "Obrigado" centred
0A*5  1D 56 30
1B 40
)";

} // namespace ReceiptFixtures
