#pragma once

// Once a large reply read on a worker is freed there: the heap pages it left free go back to the system. The C
// library keeps a worker's freed memory for that worker, so the program would otherwise go on holding the size
// of its largest reply.
namespace FreedHeap {
void giveBack();
} // namespace FreedHeap
