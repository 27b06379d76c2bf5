import os

café = os.environ["A"]  # wordwarden: ignore[env-read] read once at start
# wordwarden: ignore[rule-c] the vendor's wording,
# kept verbatim
# noqa: E501
y = "a long vendor line"
