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
//
// The clear program's loop, which fills display memory one word a turn, runs as one fill of
// all its turns when nothing can tell the difference: the same memory, registers, flags,
// program counter and step count as turn by turn (FillTurns says when). A fill with 0 goes to the
// host's ZeroWords where it has one, which need not touch the pages it clears.
#include <algorithm>
#include <array>
#include <cstdio>

#include "machine/board-registers.h"
#include "machine/board.h"
#include "machine/machine-hooks.h"
#include "machine/machine.h"

namespace {

using board_registers::kDisplayBits;
using board_registers::kNmiVector;

// The machine's parts that the processor works on.
constexpr HostPort& Port = TheMachine.Port;
constexpr auto& DisplayMemory = TheMachine.DisplayMemory;

uint16_t Fetch(uint32_t at) {
  return at < kDisplayBits ? DisplayMemory[at >> 4] : BoardRead(at);
}

// An instruction's five bits R and Rd (or R and Rs) as the index into Registers.
constexpr auto kRegisterIndex = [] {
  std::array<uint8_t, 32> table{};
  for (unsigned i = 0; i < 32; ++i) table[i] = (i & 15) == 15 ? 30 : (i >> 4) * 15 + (i & 15);
  return table;
}();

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
  const BoardProcessor& cpu = TheMachine.Processor;
  return uint32_t(cpu.N) << 31 | uint32_t(cpu.C) << 30 | uint32_t(cpu.Z) << 29 |
         uint32_t(cpu.V) << 28 | uint32_t(cpu.FieldExtend[1]) << 11 |
         uint32_t(cpu.FieldSize[1] & 31) << 6 | uint32_t(cpu.FieldExtend[0]) << 5 |
         uint32_t(cpu.FieldSize[0] & 31);
}

void Push(uint32_t value) {
  const uint32_t sp = TheMachine.Processor.Register(0, 15) - 32;
  TheMachine.Processor.Register(0, 15) = sp;
  WriteField(sp, value, 32);
}

// The sixteen JRcc conditions for one state of the flags.
constexpr bool ConditionHolds(unsigned code, bool n, bool c, bool z, bool v) {
  const bool holds[16] = {
      true,          // 0 UC
      !n && !z,      // 1 P
      c || z,        // 2 LS
      !c && !z,      // 3 HI
      n != v,        // 4 LT
      n == v,        // 5 GE
      n != v || z,   // 6 LE
      n == v && !z,  // 7 GT
      c,             // 8 C, LO
      !c,            // 9 NC, HS
      z,             // A EQ
      !z,            // B NE
      v,             // C V
      !v,            // D NV
      n,             // E N
      !n,            // F NN
  };
  return holds[code];
}

// For each state of N, C, Z, V (bits 3 to 0) the set of conditions that hold, one bit each, so
// that a jump decides without a branch of its own.
constexpr auto kConditions = [] {
  std::array<uint16_t, 16> table{};
  for (unsigned flags = 0; flags < 16; ++flags) {
    for (unsigned code = 0; code < 16; ++code) {
      if (ConditionHolds(code, flags & 8, flags & 4, flags & 2, flags & 1)) {
        table[flags] |= uint16_t(1u << code);
      }
    }
  }
  return table;
}();

// Flags as the interpreter keeps them: N, C, Z, V in bits 3 to 0.
constexpr uint32_t kN = 8, kC = 4, kZ = 2, kV = 1;

bool Condition(unsigned code, uint32_t flags) {
  return (kConditions[flags] >> code) & 1;
}

void Stop(const char* why, uint32_t at, uint16_t op) {
  char line[160];
  std::snprintf(line, sizeof line, "board: processor stopped at %08Xh (instruction %04Xh): %s",
                static_cast<unsigned>(at), static_cast<unsigned>(op), why);
  TheMachine.Processor.Fault = line;
  if (TheMachine.Hooks.ProcessorFault != nullptr) TheMachine.Hooks.ProcessorFault(line);
  HaltBoardProcessor();
}

}  // namespace

// The clear loop, MOVE Rs,*Rd,F at `at` followed by ADDK 16,Rd, SUBK 1,Rc and JRNE back to the
// MOVE, with three different registers and a 16-bit field: the number of its turns that may run
// at once, from the MOVE on, as one fill of display memory. Those are the turns that Rc still
// counts, that the step limit leaves room for (four steps a turn; `steps` counts the MOVE
// already) and whose words land in display memory below or above the loop's own four words.
// 0 when the words after the MOVE are not that loop.
uint32_t FillTurns(uint32_t at, uint16_t op, uint32_t address, uint64_t steps, uint64_t limit,
                   unsigned& counter) {
  if (at + 64 > kDisplayBits) return 0;
  const uint16_t add = DisplayMemory[(at >> 4) + 1], sub = DisplayMemory[(at >> 4) + 2];
  if (add != (0x1200 | (op & 0x1F)) || (sub & 0xFFE0) != 0x1420 ||
      DisplayMemory[(at >> 4) + 3] != 0xCBFC) {
    return 0;
  }
  const unsigned rd = kRegisterIndex[op & 0x1F];
  const unsigned rs = kRegisterIndex[(op & 0x10) | ((op >> 5) & 15)];
  counter = kRegisterIndex[sub & 0x1F];
  if (rs == rd || counter == rd || counter == rs) return 0;
  const uint32_t count = TheMachine.Processor.Registers[counter];
  uint64_t turns = count != 0 ? count : uint64_t(1) << 32;
  turns = std::min<uint64_t>(turns, (limit - steps + 1) / 4);
  turns = std::min<uint64_t>(turns, (kDisplayBits - address) / 16);
  if (address < at) {
    turns = std::min<uint64_t>(turns, (at - address) / 16);
  } else if (address < at + 64) {
    return 0;
  }
  return static_cast<uint32_t>(turns);
}

// The hot state lives in locals while the program runs and goes back into TheMachine.Processor at
// the end; only a write outside display memory (which may halt the processor) looks at
// TheMachine.Processor between.
void RunBoardProcessor(bool takeNmi, bool saveContext) {
  BoardProcessor& cpu = TheMachine.Processor;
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
  uint32_t pc = cpu.PC;
  uint64_t steps = 0;
  const uint64_t limit = cpu.StepLimit;
  uint32_t flags = (cpu.N ? kN : 0) | (cpu.C ? kC : 0) | (cpu.Z ? kZ : 0) | (cpu.V ? kV : 0);
  const char* fault = nullptr;
  uint32_t at = pc;
  uint16_t op = 0;
  for (;;) {
    at = pc;
    op = Fetch(at);
    if (steps == limit) {
      fault = "step limit reached";
      break;
    }
    ++steps;
    pc = at + 16;
    uint32_t& rd = cpu.Registers[kRegisterIndex[op & 0x1F]];
    const uint32_t& rs = cpu.Registers[kRegisterIndex[(op & 0x10) | ((op >> 5) & 15)]];
    // The tests run in the order of the clear program's loop: MOVE, ADDK, SUBK, JRNE.
    if ((op & 0xFC00) == 0x8000) {  // MOVE Rs,*Rd,F
      const unsigned size = cpu.FieldSize[(op >> 9) & 1];
      const uint32_t address = rd;
      if (size == 16 && (address & 15) == 0 && address < kDisplayBits) {
        unsigned counter = 0;
        const uint32_t turns = FillTurns(at, op, address, steps, limit, counter);
        if (turns < 2) {
          DisplayMemory[address >> 4] = uint16_t(rs);
          continue;
        }
        // The loop's turns at once: what they write, where they leave Rd, Rc, the flags of the
        // last SUBK and the program counter, and the steps they count.
        if (uint16_t(rs) == 0 && TheMachine.Hooks.ZeroWords != nullptr) {
          TheMachine.Hooks.ZeroWords(DisplayMemory + (address >> 4), turns);
        } else {
          std::fill_n(DisplayMemory + (address >> 4), turns, uint16_t(rs));
        }
        rd = address + 16 * turns;
        uint32_t& count = cpu.Registers[counter];
        const uint32_t a = count - (turns - 1), r = a - 1;
        count = r;
        flags = (r >> 31) * kN | (a == 0) * kC | (r == 0) * kZ | (((a ^ 1) & (a ^ r)) >> 31);
        steps += 4 * uint64_t(turns) - 1;
        pc = r != 0 ? at : at + 64;
        continue;
      }
      cpu.PC = pc;
      WriteField(address, rs, size);
      if (!cpu.Running) break;  // it has halted itself
      continue;
    }
    if ((op & 0xF800) == 0x1000) {  // ADDK K,Rd and SUBK K,Rd
      const uint32_t k = ((op >> 5) & 31) != 0 ? (op >> 5) & 31 : 32;
      const uint32_t a = rd;
      uint32_t r, carry, overflow;
      if ((op & 0x0400) == 0) {
        r = a + k;
        carry = r < a;
        overflow = ((a ^ r) & (k ^ r)) >> 31;
      } else {  // C is the borrow
        r = a - k;
        carry = a < k;
        overflow = ((a ^ k) & (a ^ r)) >> 31;
      }
      rd = r;
      flags = (r >> 31) * kN | carry * kC | (r == 0) * kZ | overflow;
      continue;
    }
    if ((op & 0xF000) == 0xC000 && (op & 0x7F) != 0) {  // JRcc, not the long forms 00h, 80h
      if (Condition((op >> 8) & 15, flags)) pc += uint32_t(int32_t(int8_t(op & 0xFF)) * 16);
      continue;
    }
    if ((op & 0xFE00) == 0x5600) {  // XOR Rs,Rd
      const uint32_t r = rd ^ rs;
      rd = r;
      flags = (flags & ~kZ) | (r == 0) * kZ;
      continue;
    }
    if ((op & 0xFFE0) == 0x09E0) {  // MOVI IL,Rd
      const uint32_t value = Fetch(pc) | uint32_t(Fetch(pc + 16)) << 16;
      pc += 32;
      rd = value;
      flags = (value >> 31) * kN | (flags & kC) | (value == 0) * kZ;
      continue;
    }
    if ((op & 0xFDC0) == 0x0540) {  // SETF FS,FE,F
      const unsigned f = (op >> 9) & 1;
      cpu.FieldSize[f] = (op & 31) != 0 ? op & 31 : 32;
      cpu.FieldExtend[f] = (op >> 5) & 1;
      continue;
    }
    // Here the processor has halted itself, or the instruction is none that this board runs.
    if (cpu.Running) fault = "not an instruction this board runs";
    break;
  }
  cpu.PC = pc;
  cpu.Steps = steps;
  cpu.N = flags & kN, cpu.C = flags & kC, cpu.Z = flags & kZ, cpu.V = flags & kV;
  ++Port.Changes;
  if (fault != nullptr) Stop(fault, at, op);
}
