#pragma once

// Hands the bookmarks and exam stores to the sign-in sync and starts their live mirrors.
void installTrainingStores();
