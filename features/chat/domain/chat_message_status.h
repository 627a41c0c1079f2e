#pragma once

// Delivery state of a message. The order matters: the dialog list colours a status by its
// position.
enum class ChatMessageStatus { pending, sent, delivered, read };
