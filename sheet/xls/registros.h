#pragma once
// BIFF8 records: 2-byte type, 2-byte length, then at most 8,224 bytes of
// data. The builders below append whole records to a byte buffer; cell
// records live in celulas.h, shared strings in textos_compartilhados.h.
#include <cstdint>
#include <string_view>
#include <vector>

#include "sheet/xls/bytes.h"

namespace revorar::xls {

constexpr size_t kMaxDadosRegistro = 8224;

namespace rec {
constexpr uint16_t kFormula = 0x0006, kEof = 0x000A, kCalcCount = 0x000C, kCalcMode = 0x000D, kPrecision = 0x000E,
                   kRefMode = 0x000F, kDelta = 0x0010, kIteration = 0x0011, kProtect = 0x0012, kPassword = 0x0013,
                   kWindowProtect = 0x0019, kDate1904 = 0x0022, kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D,
                   kBackup = 0x0040, kCodepage = 0x0042, kDefColWidth = 0x0055, kWriteAccess = 0x005C,
                   kSaveRecalc = 0x005F, kColInfo = 0x007D, kGuts = 0x0080, kWsBool = 0x0081, kGridSet = 0x0082,
                   kBoundSheet = 0x0085, kHideObj = 0x008D, kFnGroupCount = 0x009C, kMulRk = 0x00BD, kMulBlank = 0x00BE,
                   kMms = 0x00C1, kDbCell = 0x00D7, kBookBool = 0x00DA, kXf = 0x00E0, kInterfaceHdr = 0x00E1,
                   kInterfaceEnd = 0x00E2, kSst = 0x00FC, kExtSst = 0x00FF, kLabelSst = 0x00FD, kTabId = 0x013D,
                   kUsesElfs = 0x0160, kDsf = 0x0161, kProt4Rev = 0x01AF, kRefreshAll = 0x01B7, kProt4RevPass = 0x01BC,
                   kDimensions = 0x0200, kBlank = 0x0201, kNumber = 0x0203, kRow = 0x0208, kIndex = 0x020B,
                   kDefaultRowHeight = 0x0225, kWindow2 = 0x023E, kRk = 0x027E, kStyle = 0x0293, kFormat = 0x041E,
                   kBof = 0x0809;
}  // namespace rec

// Header with the given data length; returns where the data goes.
uint8_t* AbrirRegistro(Bytes& b, uint16_t id, size_t tamanho);
void Registro(Bytes& b, uint16_t id, const void* dados, size_t tamanho);
void Registro16(Bytes& b, uint16_t id, uint16_t valor);

constexpr uint16_t kBofGlobais = 0x0005, kBofPlanilha = 0x0010;
void Bof(Bytes& b, uint16_t tipo);
void Eof(Bytes& b);

// Arial 10; fonts 0-3 are the plain, bold, italic and bold italic faces
// (index 4 does not exist in BIFF8, so the four cover every need).
void Fonte(Bytes& b, bool negrito, bool italico);
// A number format text in the file's notation, under its index (>= 164).
void Formato(Bytes& b, uint16_t indice, std::string_view texto);
// A cell XF with the given font and number format, or one of the 16 style
// and default XFs that every workbook starts with.
void XfCelula(Bytes& b, uint16_t fonte, uint16_t formato);
void XfEstilo(Bytes& b);
// Returns where the sheet's stream offset goes, to be filled in later.
size_t PlanilhaNaPasta(Bytes& b, std::string_view nome);

void Linha(Bytes& b, uint16_t linha, uint16_t primeiraColuna, uint16_t colunaAposUltima);
void Dimensoes(Bytes& b, uint32_t primeiraLinha, uint32_t linhaAposUltima, uint16_t primeiraColuna,
               uint16_t colunaAposUltima);
void InfoColuna(Bytes& b, uint16_t coluna, uint16_t largura);
// INDEX: the rows in use, the offset of DEFCOLWIDTH and one DBCELL offset
// per row block (zeros here, filled in when the blocks are written).
void Indice(Bytes& b, uint32_t primeiraLinha, uint32_t linhaAposUltima, uint32_t posLarguraPadrao, size_t blocos);
// DBCELL: distance back to the block's first ROW record and, per row, the
// distance to its first cell (the first from the second ROW record, the
// others from the previous row's first cell).
void DbCell(Bytes& b, uint32_t distanciaPrimeiraLinha, const std::vector<uint16_t>& distancias);

}  // namespace revorar::xls
