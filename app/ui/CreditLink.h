#pragma once

// Opens the author-credit page in the browser; when it cannot, says so on the console.
void openAuthorCreditLink();
