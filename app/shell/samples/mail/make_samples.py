#!/usr/bin/env python3
# The sample messages a new device finds in its message store, written by Python's e-mail
# package. Run from this folder: python3 make_samples.py
import email.policy
import email.utils
from email.message import EmailMessage


def write(name, sender, subject, body, cte):
    message = EmailMessage(policy=email.policy.SMTP)
    message["From"] = sender
    message["To"] = "you@example.com"
    message["Subject"] = subject
    message["Date"] = "Mon, 07 Dec 2026 09:00:00 +0000"
    message.set_content(body, charset="utf-8", cte=cte)
    with open(name, "wb") as out:
        out.write(bytes(message))


write("mail-welcome.eml", email.utils.formataddr(("Merilon Support", "support@example.com")), "Welcome to Vostrel",
      "Hello,\n\nVostrel prints your e-mail on the ORB-60.\nPick a message, select a part of it if you like,\n"
      "and tap OK.\n\nHave a good day!\n", "quoted-printable")
write("mail-receipt.eml", email.utils.formataddr(("Café Central", "orders@example.com")), "Your receipt No. 1042",
      "2 x Espresso        5.00\n1 x Croissant       2.40\n----------------------\nTotal               7.40\n"
      "\nThank you for your visit.\n", "base64")
write("mail-meeting.eml", email.utils.formataddr(("Ana Ruiz", "ana@example.com")), "Meeting on Friday",
      "Hi,\n\nthe meeting moves to Friday at 10:00, room 2.\n\nAna\n", "7bit")
