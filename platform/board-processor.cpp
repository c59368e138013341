// The board's processor: an interpreter of the TMS34010 instruction forms that the clear program
// uses (see board.h). Instruction words: bit 4 (R) chooses register file A or B, bits 3-0 are Rd
// and bits 8-5 Rs (or a constant K, 0 meaning 32).
//
//   SETF FS,FE,F     0000 01F1 01ES SSSS   field F: size FS (0 meaning 32), sign-extend FE
//   XOR Rs,Rd        0101 011S SSSR DDDD   Rd ^= Rs; Z only
//   MOVI IL,Rd       0000 1001 111R DDDD   Rd = the next two words, low first; N, Z, V cleared
//   MOVE Rs,*Rd,F    1000 00FS SSSR DDDD   field write of field F's size at bit address Rd
//   ADDK K,Rd        0001 00KK KKKR DDDD   Rd += K; N, C, Z, V
//   SUBK K,Rd        0001 01KK KKKR DDDD   Rd -= K; N, C (borrow), Z, V
//   JRcc             1100 CCCC DDDD DDDD   signed word displacement from the next instruction;
//                                          displacements 00h and 80h are the longer forms
#include <cstdio>

#include "platform/board.h"

BoardProcessor BoardCpu;

namespace {

using board_bus::DisplayMemory;
using board_bus::kDisplayBits;
using board_bus::Port;

constexpr uint32_t kNmiVector = 0xFFFFFEE0;

uint16_t Fetch(uint32_t at) {
  return at < kDisplayBits ? DisplayMemory[at >> 4] : BoardRead(at);
}

void SetRegister(unsigned file, unsigned n, uint32_t value) {
  BoardCpu.Registers[file][n] = value;
  if (n == 15) BoardCpu.Registers[file ^ 1][15] = value;  // SP belongs to both files
}

// A field of size bits (1 to 32) at any bit address: whole words where the field covers them,
// read-modify-write at its ends. A 16-bit field at a word address is one word write.
void WriteField(uint32_t address, uint32_t value, unsigned size) {
  if (size == 16 && (address & 15) == 0) {
    if (address < kDisplayBits) {
      DisplayMemory[address >> 4] = uint16_t(value);
      ++Port.Changes;
    } else {
      BoardWrite(address, uint16_t(value));
    }
    return;
  }
  const unsigned offset = address & 15;
  const uint64_t mask = ((uint64_t(1) << size) - 1) << offset;
  const uint64_t bits = (uint64_t(value) << offset) & mask;
  uint32_t word = address - offset;
  for (unsigned shift = 0; shift < offset + size; shift += 16, word += 16) {
    const uint16_t keep = uint16_t(~(mask >> shift));
    const uint16_t put = uint16_t(bits >> shift);
    BoardWrite(word, uint16_t((BoardRead(word) & keep) | put));
  }
}

uint32_t Status() {
  const BoardProcessor& cpu = BoardCpu;
  return uint32_t(cpu.N) << 31 | uint32_t(cpu.C) << 30 | uint32_t(cpu.Z) << 29 |
         uint32_t(cpu.V) << 28 | uint32_t(cpu.FieldExtend[1]) << 11 |
         uint32_t(cpu.FieldSize[1] & 31) << 6 | uint32_t(cpu.FieldExtend[0]) << 5 |
         uint32_t(cpu.FieldSize[0] & 31);
}

void Push(uint32_t value) {
  const uint32_t sp = BoardCpu.Registers[0][15] - 32;
  SetRegister(0, 15, sp);
  WriteField(sp, value, 32);
}

bool Condition(unsigned code) {
  const BoardProcessor& cpu = BoardCpu;
  switch (code) {
    case 0x0:
      return true;  // UC
    case 0x1:
      return !cpu.N && !cpu.Z;  // P
    case 0x2:
      return cpu.C || cpu.Z;  // LS
    case 0x3:
      return !cpu.C && !cpu.Z;  // HI
    case 0x4:
      return cpu.N != cpu.V;  // LT
    case 0x5:
      return cpu.N == cpu.V;  // GE
    case 0x6:
      return cpu.N != cpu.V || cpu.Z;  // LE
    case 0x7:
      return cpu.N == cpu.V && !cpu.Z;  // GT
    case 0x8:
      return cpu.C;  // C, LO
    case 0x9:
      return !cpu.C;  // NC, HS
    case 0xA:
      return cpu.Z;  // EQ
    case 0xB:
      return !cpu.Z;  // NE
    case 0xC:
      return cpu.V;  // V
    case 0xD:
      return !cpu.V;  // NV
    case 0xE:
      return cpu.N;  // N
    default:
      return !cpu.N;  // NN
  }
}

void Stop(const char* why, uint32_t at, uint16_t op) {
  char line[160];
  std::snprintf(line, sizeof line, "board: processor stopped at %08Xh (instruction %04Xh): %s",
                static_cast<unsigned>(at), static_cast<unsigned>(op), why);
  BoardCpu.Fault = line;
  std::fprintf(stderr, "%s\n", line);
  HaltBoardProcessor();
}

}  // namespace

void RunBoardProcessor(bool takeNmi, bool saveContext) {
  BoardProcessor& cpu = BoardCpu;
  cpu.Running = true;
  cpu.Steps = 0;
  cpu.Fault.clear();
  if (takeNmi) {
    if (saveContext) {
      Push(cpu.PC);
      Push(Status());
    }
    cpu.PC = (BoardRead(kNmiVector) | uint32_t(BoardRead(kNmiVector + 16)) << 16) & ~0xFu;
  }
  while (cpu.Running) {
    const uint32_t at = cpu.PC;
    const uint16_t op = Fetch(at);
    if (cpu.Steps == cpu.StepLimit) {
      Stop("step limit reached", at, op);
      break;
    }
    ++cpu.Steps;
    cpu.PC = at + 16;
    const unsigned file = (op >> 4) & 1, rd = op & 15, rs = (op >> 5) & 15;
    uint32_t* const regs = cpu.Registers[file];
    switch (op >> 12) {
      case 0x0:
        if ((op & 0xFDC0) == 0x0540) {  // SETF
          const unsigned f = (op >> 9) & 1;
          cpu.FieldSize[f] = (op & 31) != 0 ? op & 31 : 32;
          cpu.FieldExtend[f] = (op >> 5) & 1;
          continue;
        }
        if ((op & 0xFFE0) == 0x09E0) {  // MOVI IL,Rd
          const uint32_t value = Fetch(cpu.PC) | uint32_t(Fetch(cpu.PC + 16)) << 16;
          cpu.PC += 32;
          SetRegister(file, rd, value);
          cpu.N = value >> 31;
          cpu.Z = value == 0;
          cpu.V = false;
          continue;
        }
        break;
      case 0x1: {
        if ((op & 0x0800) != 0) break;  // MOVK, BTST
        const uint32_t k = ((op >> 5) & 31) != 0 ? (op >> 5) & 31 : 32;
        const uint32_t a = regs[rd];
        uint32_t r;
        if ((op & 0x0400) == 0) {  // ADDK
          r = a + k;
          cpu.C = r < a;
          cpu.V = ((a ^ r) & (k ^ r)) >> 31;
        } else {  // SUBK
          r = a - k;
          cpu.C = a < k;
          cpu.V = ((a ^ k) & (a ^ r)) >> 31;
        }
        SetRegister(file, rd, r);
        cpu.N = r >> 31;
        cpu.Z = r == 0;
        continue;
      }
      case 0x5:
        if ((op & 0x0E00) == 0x0600) {  // XOR Rs,Rd
          const uint32_t r = regs[rd] ^ regs[rs];
          SetRegister(file, rd, r);
          cpu.Z = r == 0;
          continue;
        }
        break;
      case 0x8:
        if ((op & 0x0C00) == 0) {  // MOVE Rs,*Rd,F
          const unsigned f = (op >> 9) & 1;
          WriteField(regs[rd], regs[rs], cpu.FieldSize[f]);
          continue;
        }
        break;
      case 0xC: {
        const uint8_t displacement = op & 0xFF;
        if (displacement == 0x00 || displacement == 0x80) break;  // the long forms
        if (Condition((op >> 8) & 15)) cpu.PC += uint32_t(int32_t(int8_t(displacement)) * 16);
        continue;
      }
    }
    Stop("not an instruction this board runs", at, op);
    break;
  }
}
