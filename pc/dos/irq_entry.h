// The register frame both real-mode entries of the hardware-interrupt body
// build around it (the programs' in vectors.cpp, the driver's in
// driver/vectors.cpp): the interrupted code's DS, ES and general registers
// kept, our segment in DS and ES. Text for their top-level asm blocks.
#pragma once

#define ZK_IRQ_FRAME_SAVE                                                                \
    "\n    pushw %ds\n    pushw %es\n    pushal\n    movw %cs, %ax\n    movw %ax, %ds\n" \
    "    movw %ax, %es\n"

#define ZK_IRQ_FRAME_RESTORE "\n    popal\n    popw %es\n    popw %ds\n    iret\n"
