resource "aws_s3_bucket" "site" {
  #checkov:skip=CKV_AWS_20:the bucket is a public static content host
  acl = "public-read" # tflint-ignore: aws_s3_bucket_acl // replaced in v5
  policy = <<-EOT
    # tflint-ignore: not_a_comment
    #tfsec:ignore:aws-s3-enable-versioning
  EOT
}

#trivy:ignore:AVD-AWS-0089:exp:2027-06-01
resource "aws_s3_bucket_logging" "site" {
  target = "${var.logs} # tflint-ignore: in_a_string"
}
