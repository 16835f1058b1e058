#pragma once

// Sets ApiService::api to the configured back-end base URL. Start-up and the login screen call it.
void applyApiAddress();
