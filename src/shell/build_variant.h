// Which of the two programs is running: the full demo or demo-lite. The
// answer is fixed at build time by one source file compiled once per program.
#pragma once

bool lite_build();
