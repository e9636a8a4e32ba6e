#pragma once
// Allocations made through the global operator new since the program started. A benchmark that
// links bench_alloc_count reads it before and after its loop to report allocations per iteration.

namespace bench {

long Allocations();

}  // namespace bench
